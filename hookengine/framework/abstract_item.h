#pragma once
// The base of every item: a registry object (two-phase construction from a parameter text)
// with a name. The parameter named exactly "name" (compared with case) sets the name; every
// other name is ignored at this level, and subclasses pass the names they do not handle on.
#include <string>
#include <string_view>

#include "hookengine/framework/item_interfaces.h"
#include "support/objects/abstract_object.h"

namespace cadrelle::hook {

class TAbstractItem : public TAbstractObject, public virtual IItem {
 public:
  std::string GetName() const override { return name_; }
  void SetName(std::string_view name) override { name_ = std::string(name); }
  void ParseParams(std::string_view params) override { TAbstractObject::ParseParams(params); }

 protected:
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  std::string name_;
};

}  // namespace cadrelle::hook

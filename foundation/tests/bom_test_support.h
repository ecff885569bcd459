#pragma once
// Shared fixtures of the object-model tests: a node that records what happens to it.
#include <string>
#include <vector>

#include "foundation/objectmodel/bom_object.h"

namespace cadrelle::testing {

// Registers the object-model classes once per test program.
void EnsureObjectModelClasses();

class TProbe : public TBOMObject {
 public:
  std::vector<std::string>* log = nullptr;
  bool veto = false;
  bool refuseAttach = false;

  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override {
    Record("verify " + std::string(name));
    return !veto;
  }

 protected:
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override {
    Record("changed " + std::string(name) + " " + oldValue.ToAnsi() + "->" + newValue.ToAnsi());
  }
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override {
    Record(name_ + " got " + std::string(path) + " source " + (source ? source->GetName() : "-") +
           " sender " + std::string(senderName) + " value " + value.ToAnsi());
    TBOMObject::HandleChange(path, source, senderName, sender, value);
  }
  void SetOwner(IBOMObjectOwner* owner) override {
    if (!refuseAttach) TBOMObject::SetOwner(owner);
  }

 private:
  void Record(std::string line) {
    if (log) log->push_back(std::move(line));
  }
};

inline RefPtr<TProbe> MakeProbe(std::string_view name, std::vector<std::string>* log = nullptr) {
  auto probe = TAbstractObject::Create<TProbe>();
  probe->SetName(name);
  probe->log = log;
  return probe;
}

}  // namespace cadrelle::testing

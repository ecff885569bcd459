#pragma once
// The converter node every dataflow owns as its child "converter". Subclasses override
// Convert; those whose params steer the conversion from elsewhere name them in ReflowParam, and
// a change of such a param re-runs the owning dataflow.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/dataflow/dataflow_interfaces.h"

namespace cadrelle {

class TUIDataConverter : public TBOMObject, public virtual IUIDataConverter {
 public:
  // Leaves result as it arrived.
  void Convert(const Value& value, Value& result) override {}

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
  // Params (compared with case) whose change re-runs the owning dataflow.
  virtual bool ReflowParam(std::string_view name) { return false; }
  // Flow of the owner when it is a dataflow.
  void FlowOwner();

  // Param texts; the default when the param is absent (or holds no text).
  std::wstring WideParam(std::string_view name, std::wstring_view defaultText = {});
  std::string AnsiParam(std::string_view name, std::string_view defaultText = {});
  // ConvertMode, with "-undefined-" as default.
  std::wstring Mode() { return WideParam("ConvertMode", L"-undefined-"); }
};

// "direct_copy": the value unchanged; the converter of every dataflow that names none.
class TUIDirectCopy : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override { result = value; }

 protected:
  void Initialize() override;
};

// Small text helpers the converters share.
bool SameTextNoCase(std::wstring_view a, std::wstring_view b) noexcept;
std::wstring TrimText(std::wstring_view text);
// A value as text, or empty when it cannot be one (an interface, a byte array).
std::wstring TextOf(const Value& value);

}  // namespace cadrelle

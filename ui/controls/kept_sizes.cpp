#include "ui/controls/kept_sizes.h"

#include <windows.h>

#include <stdexcept>

#include "ui/controls/control_routines.h"

namespace cadrelle {

namespace {
constexpr std::string_view kMark = "ppi";
constexpr int kMarkedPpi = 96;
}  // namespace

bool HoldsDefinitionUnits(IHierStorage& element) {
  const Value mark = element.GetAttr(kMark, Value(std::string()));
  try {
    return StrictInt32(mark.ToAnsi()) == kMarkedPpi;
  } catch (const std::exception&) {
    return false;  // the file is the user's: another mark is no mark
  }
}

void KeepSizeInDefinitionUnits(IHierStorage& element, int scale) {
  int32_t value = 0;
  try {
    value = StrictInt32(element.ReadText().ToAnsi());
  } catch (const std::exception&) {
    scale = 0;
  }
  if (scale <= 0) {
    element.RemoveAttr(kMark);
    return;
  }
  element.WriteText(Value::Int32(::MulDiv(value, kDefinitionSizeScale, scale)));
  element.SetAttr(kMark, Value::Int32(kMarkedPpi));
}

}  // namespace cadrelle

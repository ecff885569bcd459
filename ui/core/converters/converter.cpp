#include "ui/core/converters/converter.h"

#include <cwctype>

namespace cadrelle {

void TUIDataConverter::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "converter";
  elementTag_ = "converter";
  name_ = "converter";
  params_.SetValue("name", Value(std::string("converter")));
}

void TUIDataConverter::ParamChanged(std::string_view name, const Value& oldValue,
                                    const Value& newValue) {
  TBOMObject::ParamChanged(name, oldValue, newValue);
  if (IsAttached() && ReflowParam(name)) FlowOwner();
}

void TUIDataConverter::FlowOwner() {
  RefPtr<IBOMObjectOwner> owner = GetOwner();
  if (auto flow = owner.Query<IUIDataflow>()) flow->Flow();
}

std::wstring TUIDataConverter::WideParam(std::string_view name, std::wstring_view defaultText) {
  Value v;
  if (!FindParam(name, v)) return std::wstring(defaultText);
  try {
    return v.ToWide();
  } catch (const ConversionError&) {
    return std::wstring(defaultText);
  }
}

std::string TUIDataConverter::AnsiParam(std::string_view name, std::string_view defaultText) {
  Value v;
  if (!FindParam(name, v)) return std::string(defaultText);
  try {
    return v.ToAnsi();
  } catch (const ConversionError&) {
    return std::string(defaultText);
  }
}

void TUIDirectCopy::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "direct_copy";
}

bool SameTextNoCase(std::wstring_view a, std::wstring_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

std::wstring TrimText(std::wstring_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] <= L' ') ++begin;
  while (end > begin && text[end - 1] <= L' ') --end;
  return std::wstring(text.substr(begin, end - begin));
}

std::wstring TextOf(const Value& value) {
  try {
    return value.ToWide();
  } catch (const ConversionError&) {
    return std::wstring();
  }
}

}  // namespace cadrelle

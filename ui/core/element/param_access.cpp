#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

template <class T, class Convert>
T Read(IBOMObject* object, std::string_view name, T defaultValue, Convert convert) {
  if (!object) return defaultValue;
  Value value;
  if (!object->FindParam(name, value)) return defaultValue;
  try {
    return convert(value);
  } catch (const ConversionError&) {
    return defaultValue;
  }
}

}  // namespace

std::string ParamText(IBOMObject* object, std::string_view name, std::string_view defaultText) {
  return Read(object, name, std::string(defaultText), [](const Value& v) { return v.ToAnsi(); });
}

std::wstring ParamWide(IBOMObject* object, std::string_view name,
                       std::wstring_view defaultText) {
  return Read(object, name, std::wstring(defaultText), [](const Value& v) { return v.ToWide(); });
}

int32_t ParamInt(IBOMObject* object, std::string_view name, int32_t defaultValue) {
  return Read(object, name, defaultValue, [](const Value& v) { return v.ToInt32(); });
}

int64_t ParamInt64(IBOMObject* object, std::string_view name, int64_t defaultValue) {
  return Read(object, name, defaultValue, [](const Value& v) { return v.ToInt64(); });
}

bool ParamBool(IBOMObject* object, std::string_view name, bool defaultValue) {
  return Read(object, name, defaultValue, [](const Value& v) { return v.ToBool(); });
}

}  // namespace cadrelle

#include "model/rules/param_values.h"

namespace cadrelle {

bool ParamBool(IBOMObject& object, std::string_view name, bool defaultValue) {
  Value value;
  if (!object.FindParam(name, value)) return defaultValue;
  try {
    return value.ToBool();
  } catch (const ConversionError&) {
    return defaultValue;
  }
}

int32_t ParamInt(IBOMObject& object, std::string_view name, int32_t defaultValue) {
  Value value;
  if (!object.FindParam(name, value)) return defaultValue;
  try {
    return value.ToInt32();
  } catch (const ConversionError&) {
    return defaultValue;
  }
}

std::string ParamText(IBOMObject& object, std::string_view name) {
  Value value;
  if (!object.FindParam(name, value)) return {};
  try {
    return value.ToAnsi();
  } catch (const ConversionError&) {
    return {};
  }
}

std::string ValueText(const Value& value) {
  try {
    return value.IsEmpty() ? std::string() : value.ToAnsi();
  } catch (const ConversionError&) {
    return {};
  }
}

std::string ParamTextOr(IBOMObject& object, std::string_view name, std::string_view defaultValue) {
  return object.HasParam(name) ? ParamText(object, name) : std::string(defaultValue);
}

}  // namespace cadrelle

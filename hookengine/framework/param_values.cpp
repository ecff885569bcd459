#include "hookengine/framework/param_values.h"

namespace cadrelle::hook {

bool ParamBool(const Value& value, bool defaultValue) noexcept {
  try {
    return value.ToBool();
  } catch (...) {
    return defaultValue;
  }
}

std::int32_t ParamInt(const Value& value, std::int32_t defaultValue) noexcept {
  try {
    return value.ToInt32();
  } catch (...) {
    return defaultValue;
  }
}

std::string ParamText(const Value& value) {
  try {
    return value.ToAnsi();
  } catch (const ConversionError&) {
    return {};
  }
}

}  // namespace cadrelle::hook

#include "model/options/option_params.h"

namespace cadrelle {

bool OptionBool(IBOMObject& object, std::string_view name, bool defaultValue) {
  try {
    Value value;
    if (!object.FindParam(name, value)) return defaultValue;
    return value.ToBool();
  } catch (const std::exception&) {
    return defaultValue;
  }
}

int32_t OptionInt(IBOMObject& object, std::string_view name, int32_t defaultValue) {
  try {
    Value value;
    if (!object.FindParam(name, value)) return defaultValue;
    return value.ToInt32();
  } catch (const std::exception&) {
    return defaultValue;
  }
}

std::string OptionText(IBOMObject& object, std::string_view name, std::string_view defaultValue) {
  try {
    Value value;
    if (!object.FindParam(name, value)) return std::string(defaultValue);
    return value.ToAnsi();
  } catch (const std::exception&) {
    return std::string(defaultValue);
  }
}

}  // namespace cadrelle

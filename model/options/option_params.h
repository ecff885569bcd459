#pragma once
// Reading params of option objects that must not fail: a missing param or a value that does
// not convert gives the default.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

bool OptionBool(IBOMObject& object, std::string_view name, bool defaultValue);
int32_t OptionInt(IBOMObject& object, std::string_view name, int32_t defaultValue);
std::string OptionText(IBOMObject& object, std::string_view name, std::string_view defaultValue);

}  // namespace cadrelle

#pragma once
// Reading params of model objects whose stored text may be anything: a value that cannot be
// converted counts as missing, so a damaged document never stops matching or loading.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

bool ParamBool(IBOMObject& object, std::string_view name, bool defaultValue);
// defaultValue also for a value that does not fit 32 bits.
int32_t ParamInt(IBOMObject& object, std::string_view name, int32_t defaultValue);
// The value as ANSI text; empty when missing or not a text-convertible kind.
std::string ParamText(IBOMObject& object, std::string_view name);
// A value as ANSI text; empty when it is missing or has no text form.
std::string ValueText(const Value& value);
// ParamText, or defaultValue when the param is missing (an empty text stays empty).
std::string ParamTextOr(IBOMObject& object, std::string_view name, std::string_view defaultValue);

}  // namespace cadrelle

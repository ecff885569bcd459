#pragma once
// Reading params of elements and commands with defaults, the way the UI framework's getters
// read them: a missing param gives the default, and so does a value that does not convert
// (a getter returns an empty value instead of raising).
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

std::string ParamText(IBOMObject* object, std::string_view name, std::string_view defaultText);
std::wstring ParamWide(IBOMObject* object, std::string_view name, std::wstring_view defaultText);
int32_t ParamInt(IBOMObject* object, std::string_view name, int32_t defaultValue);
int64_t ParamInt64(IBOMObject* object, std::string_view name, int64_t defaultValue);
bool ParamBool(IBOMObject* object, std::string_view name, bool defaultValue);

// The text every path and param-name param holds by default; it never names anything.
inline constexpr std::string_view kUndefinedName = "-undefined-";

}  // namespace cadrelle

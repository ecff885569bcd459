#pragma once
// Reading the typed values of rule parameters without raising: a value that does not convert
// gives the default (rule texts are another process's data).
#include <cstdint>
#include <string>

#include "foundation/value/value.h"

namespace cadrelle::hook {

// Booleans from "True"/"False" (any case) or a number (non-zero is true).
bool ParamBool(const Value& value, bool defaultValue) noexcept;
// Decimal, "$hex" or "0xhex"; a float text is rounded.
std::int32_t ParamInt(const Value& value, std::int32_t defaultValue) noexcept;
// The value as ANSI text; empty when it has no text form.
std::string ParamText(const Value& value);

}  // namespace cadrelle::hook

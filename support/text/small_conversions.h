#pragma once
// Small conversions shared across the library: integer-array insertion, ASCII lower-casing
// of byte strings, the signed coordinates packed into an lParam.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/text/string_lists.h"

namespace cadrelle {

// Below 0 appends; 0..size-1 inserts before that element; at or past the size nothing.
void InsertInteger(TIntegers& values, std::int32_t value, int position);

// A copy with A-Z turned into a-z; every other byte unchanged.
std::string LowerCaseAsciiRaw(std::string_view bytes);

// Low 16 bits and bits 16-31 of an lParam, sign-extended.
constexpr int GetXLParam(std::intptr_t lParam) noexcept {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFF));
}
constexpr int GetYLParam(std::intptr_t lParam) noexcept {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF));
}

}  // namespace cadrelle

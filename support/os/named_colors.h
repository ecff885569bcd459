#pragma once
// Colour names accepted in skin and option texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cadrelle {

inline constexpr std::size_t kNamedColorCount = 141;

// True and the ARGB value (alpha 0xFF) when the name, in any letter case, is known.
bool NamedColorToArgb(std::wstring_view name, std::uint32_t& argb) noexcept;

}  // namespace cadrelle

#pragma once
// Colour arithmetic on 0xAARRGGBB values and the hexadecimal handle texts of rule parameters.
#include <cstdint>
#include <string_view>

namespace cadrelle {

// Each of red, green and blue as round((1 - ratio) * c1 + ratio * c2); alpha 0xFF.
std::uint32_t BlendColors(std::uint32_t c1, std::uint32_t c2, double ratio) noexcept;
// The ratio is c2's alpha / 255.
std::uint32_t BlendColorsByAlpha(std::uint32_t c1, std::uint32_t c2) noexcept;
// 0xAARRGGBB <-> 0xAABBGGRR.
std::uint32_t SwapRedBlue(std::uint32_t color) noexcept;
// Eight hexadecimal digits giving four bytes in memory order (the first byte least
// significant), decoded as HexToAnsiBytes does; 0 for a text of another length.
std::uint32_t HexToCardinal(std::string_view text) noexcept;

}  // namespace cadrelle

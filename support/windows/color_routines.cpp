#include "support/windows/color_routines.h"

#include <cmath>

namespace cadrelle {
namespace {

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint32_t Channel(std::uint32_t color, int shift) noexcept { return (color >> shift) & 0xFF; }

}  // namespace

std::uint32_t BlendColors(std::uint32_t c1, std::uint32_t c2, double ratio) noexcept {
  std::uint32_t result = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double mixed = (1.0 - ratio) * Channel(c1, shift) + ratio * Channel(c2, shift);
    const long v = std::lround(mixed);
    result |= static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
  }
  return result;
}

std::uint32_t BlendColorsByAlpha(std::uint32_t c1, std::uint32_t c2) noexcept {
  return BlendColors(c1, c2, Channel(c2, 24) / 255.0);
}

std::uint32_t SwapRedBlue(std::uint32_t color) noexcept {
  return (color & 0xFF00FF00u) | (Channel(color, 16)) | (Channel(color, 0) << 16);
}

std::uint32_t HexToCardinal(std::string_view text) noexcept {
  if (text.size() != 8) return 0;
  std::uint32_t value = 0;
  for (int byte = 0; byte < 4; ++byte) {
    const int hi = HexDigit(text[byte * 2]), lo = HexDigit(text[byte * 2 + 1]);
    if (hi < 0 || lo < 0) return 0;
    value |= static_cast<std::uint32_t>(hi * 16 + lo) << (8 * byte);
  }
  return value;
}

}  // namespace cadrelle

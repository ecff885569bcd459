#include "support/windows/color_routines.h"

#include <cmath>
#include <string>

#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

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
  try {
    const std::string bytes = HexToAnsiBytes(text);
    std::uint32_t value = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return value;
  } catch (...) {
    return 0;
  }
}

}  // namespace cadrelle

#pragma once
// BMP files for tests that write skins and images: 32-bit pixels of one colour, opaque, with
// an optional clear frame.
#include <windows.h>

#include <cstdint>
#include <string>

namespace cadrelle::testing {

inline std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

// A whole BMP file of width x height 32-bit pixels of the colour (0xRRGGBB), fully opaque but
// for a clear (all zero) frame of that width.
inline std::string SolidBmpFile(int width, int height, std::uint32_t rgb, int clearFrame = 0) {
  const auto size = static_cast<std::uint32_t>(width * height * 4);
  std::string file = "BM" + LittleEndian(54 + size, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) +
                     LittleEndian(40, 4) + LittleEndian(static_cast<std::uint32_t>(width), 4) +
                     LittleEndian(static_cast<std::uint32_t>(height), 4) + LittleEndian(1, 2) + LittleEndian(32, 2) +
                     LittleEndian(BI_RGB, 4) + LittleEndian(size, 4) + std::string(16, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool clear = x < clearFrame || y < clearFrame || x >= width - clearFrame || y >= height - clearFrame;
      file += LittleEndian(clear ? 0u : 0xFF000000u | rgb, 4);
    }
  return file;
}

}  // namespace cadrelle::testing

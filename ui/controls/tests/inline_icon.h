#pragma once
// An inline icon description of one colour, for tests that look for an icon's pixels.
#include <cstdint>
#include <string>

#include "support/tests/helpers/bmp_file.h"

namespace cadrelle::controltest {

inline std::string InlineIcon(std::uint32_t rgb, int size = 16) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const std::string& file : {testing::SolidBmpFile(size, size, rgb), testing::SolidBmpFile(size, size, 0)})
    for (unsigned char c : file) {
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
  return "\\icon={\\type=inline\\value=" + hex + "}";
}

}  // namespace cadrelle::controltest

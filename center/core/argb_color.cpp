#include "center/core/argb_color.h"

#include <windows.h>

namespace cadrelle::center {

std::uint32_t ColorToARGB(TColor color) noexcept {
  const auto rgb = static_cast<std::uint32_t>(color < 0 ? ::GetSysColor(color & 0xFF) : color);
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace cadrelle::center

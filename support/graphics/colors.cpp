#include "support/graphics/colors.h"

namespace cadrelle {

COLORREF ColorToRGB(TColor color) noexcept {
  if (color < 0) return ::GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

}  // namespace cadrelle

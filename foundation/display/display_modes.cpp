#include "foundation/display/display_modes.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace cadrelle {

void MakeLandscape(std::int32_t& width, std::int32_t& height) noexcept {
  if (width < height) std::swap(width, height);
}

bool DisplayModeLess(const TDisplayMode& a, const TDisplayMode& b) noexcept {
  return std::tie(a.width, a.height, a.bitsPerPixel, a.frequency) <
         std::tie(b.width, b.height, b.bitsPerPixel, b.frequency);
}

void SortDisplayModes(TDisplayModes& modes) {
  std::stable_sort(modes.begin(), modes.end(), DisplayModeLess);
}

int LocateOrInsertDisplayMode(TDisplayModes& modes, const TDisplayMode& mode) {
  auto at = std::lower_bound(modes.begin(), modes.end(), mode, DisplayModeLess);
  if (at == modes.end() || !(*at == mode)) at = modes.insert(at, mode);
  return static_cast<int>(at - modes.begin());
}

TDisplayMode DisplayModeFromDevMode(const DEVMODEW& mode) noexcept {
  TDisplayMode result;
  if (mode.dmFields & DM_DISPLAYFREQUENCY) result.frequency = static_cast<std::int32_t>(mode.dmDisplayFrequency);
  if (mode.dmFields & DM_BITSPERPEL) result.bitsPerPixel = static_cast<std::int32_t>(mode.dmBitsPerPel);
  if (mode.dmFields & DM_PELSWIDTH) result.width = static_cast<std::int32_t>(mode.dmPelsWidth);
  if (mode.dmFields & DM_PELSHEIGHT) result.height = static_cast<std::int32_t>(mode.dmPelsHeight);
  MakeLandscape(result.width, result.height);
  return result;
}

}  // namespace cadrelle

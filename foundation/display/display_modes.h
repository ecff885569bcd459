#pragma once
// Display modes as the monitor model keeps them: in landscape form (the width never below the
// height; the orientation is kept apart), lists sorted by width, height, bits per pixel and
// frequency.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace cadrelle {

struct TDisplayMode {
  std::int32_t frequency = 0;     // Hz
  std::int32_t bitsPerPixel = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};
static_assert(sizeof(TDisplayMode) == 16);
using TDisplayModes = std::vector<TDisplayMode>;

// Width and height exchanged when the width is the smaller.
void MakeLandscape(std::int32_t& width, std::int32_t& height) noexcept;
// Ascending by width, then height, then bits per pixel, then frequency.
bool DisplayModeLess(const TDisplayMode& a, const TDisplayMode& b) noexcept;
void SortDisplayModes(TDisplayModes& modes);
// The position of the mode in the sorted list; a missing mode is inserted where it keeps the
// list sorted.
int LocateOrInsertDisplayMode(TDisplayModes& modes, const TDisplayMode& mode);

// The mode a device mode record describes, in landscape form (absent fields read 0).
TDisplayMode DisplayModeFromDevMode(const DEVMODEW& mode) noexcept;

}  // namespace cadrelle

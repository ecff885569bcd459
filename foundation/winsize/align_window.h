#pragma once
// The place of a window aligned on a 3 x 3 grid inside an area, with offsets from that place.
#include <windows.h>

#include "foundation/winsize/size_texts.h"

namespace cadrelle {

// Align codes 0-8: column code mod 3 (left, centre, right), row code div 3 (top, middle,
// bottom); 9 left column only, 10 right column only, 11 top row only, 12 bottom row only.
struct TAlignGrid {
  int column = -1;  // -1: the horizontal position is not aligned
  int row = -1;     // -1: the vertical position is not aligned
};
TAlignGrid AlignGridOf(int align) noexcept;

// The aligned top-left corner of the window rectangle inside the area, offsets in pixels added
// on aligned axes (subtracted for the right column and the bottom row). An axis that is not
// aligned keeps the window's own coordinate.
POINT AlignRectInArea(int align, const RECT& area, const RECT& window, int xOffset, int yOffset) noexcept;

// Writes result.left and result.top only. The window rectangle is the window's own, resized to
// width x height when both are non-zero. An empty area becomes the parent's window rectangle
// (relativeToParent), else the desktop work area (fewer than two monitors) or the work area of
// the window's monitor; unless relativeToParent it grows by the window's invisible frame. The
// offsets are in their units of the window's reference areas.
void AlignWindowRect(int align, RECT area, HWND window, int xOffset, TSizeUnit xUnit, int yOffset,
                     TSizeUnit yUnit, bool relativeToParent, int width, int height, RECT& result);

}  // namespace cadrelle

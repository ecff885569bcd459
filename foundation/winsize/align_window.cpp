#include "foundation/winsize/align_window.h"

#include <cstdint>

#include "foundation/display/global_monitor_center.h"
#include "foundation/winsize/size_areas.h"
#include "support/windows/visible_window_rect.h"

namespace cadrelle {
namespace {

int Aligned(int grid, LONG areaStart, LONG areaExtent, LONG windowExtent) {
  // Integer division truncates toward zero: an odd difference puts the extra pixel after.
  return static_cast<int>(areaStart + static_cast<std::int64_t>(grid) * (areaExtent - windowExtent) / 2);
}

}  // namespace

TAlignGrid AlignGridOf(int align) noexcept {
  if (align >= 0 && align <= 8) return {align % 3, align / 3};
  switch (align) {
    case 9: return {0, -1};
    case 10: return {2, -1};
    case 11: return {-1, 0};
    case 12: return {-1, 2};
    default: return {};
  }
}

POINT AlignRectInArea(int align, const RECT& area, const RECT& window, int xOffset, int yOffset) noexcept {
  const TAlignGrid grid = AlignGridOf(align);
  POINT point{window.left, window.top};
  if (grid.column >= 0) {
    point.x = Aligned(grid.column, area.left, area.right - area.left, window.right - window.left);
    if (xOffset != 0) point.x += grid.column == 2 ? -xOffset : xOffset;
  }
  if (grid.row >= 0) {
    point.y = Aligned(grid.row, area.top, area.bottom - area.top, window.bottom - window.top);
    if (yOffset != 0) point.y += grid.row == 2 ? -yOffset : yOffset;
  }
  return point;
}

void AlignWindowRect(int align, RECT area, HWND window, int xOffset, TSizeUnit xUnit, int yOffset,
                     TSizeUnit yUnit, bool relativeToParent, int width, int height, RECT& result) {
  RECT windowRect{};
  ::GetWindowRect(window, &windowRect);
  if (width != 0 && height != 0) {
    windowRect.right = windowRect.left + width;
    windowRect.bottom = windowRect.top + height;
  }
  if (::IsRectEmpty(&area)) {
    if (relativeToParent) {
      ::GetWindowRect(::GetParent(window), &area);
    } else if (CountDesktopMonitors() < 2) {
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    } else {
      area = GetMonitorWorkRectForWindow(window);
    }
  }
  if (!relativeToParent) AdjustRectByFrameBounds(window, area, -1);

  const TAlignGrid grid = AlignGridOf(align);
  int x = 0;
  int y = 0;
  if ((xOffset != 0 || yOffset != 0) && (grid.column >= 0 || grid.row >= 0)) {
    x = xOffset;
    y = yOffset;
    ResolveWinSizeCoords(window, TSizeSide{xOffset, xUnit, xOffset != 0, false},
                         TSizeSide{yOffset, yUnit, yOffset != 0, false}, x, y, false);
  }
  const POINT point = AlignRectInArea(align, area, windowRect, x, y);
  result.left = point.x;
  result.top = point.y;
}

}  // namespace cadrelle

#pragma once
// Screen rectangles and lists of them: the monitor or work area nearest to a point or a
// window, keeping a window inside a work area, mapping positions between two reference
// rectangles. Rectangles are the system's RECT (right and bottom exclusive).
#include <windows.h>

#include <vector>

namespace cadrelle {

using TRect = RECT;
using TPoint = POINT;
using TRects = std::vector<RECT>;

constexpr TRect MakeRect(LONG left, LONG top, LONG right, LONG bottom) noexcept {
  return TRect{left, top, right, bottom};
}
constexpr TPoint MakePoint(LONG x, LONG y) noexcept { return TPoint{x, y}; }
constexpr TRect RectFromBounds(LONG left, LONG top, LONG width, LONG height) noexcept {
  return TRect{left, top, left + width, top + height};
}
constexpr bool SameRect(const TRect& a, const TRect& b) noexcept {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Below 0 appends; 0..size-1 inserts before that element. The new element's index, or -1
// (nothing inserted) for a position at or past the size.
int InsertRect(TRects& rects, const TRect& rect, int position);

// The first rectangle containing the point, else the nearest (smallest squared distance,
// first on ties); -1 for an empty list. Distance per axis: 0 inside [left, right), left - x
// before it, x - right + 1 at or past right.
int NearestRectIndex(const TRects& rects, const TPoint& point);
bool NearestRect(const TRects& rects, const TPoint& point, TRect& result);

// The rectangle overlapping the given one most ((width + 1) x (height + 1) of the
// intersection, first on ties); when none intersects, the one with the smallest sum of squared
// gaps (edge distance + 1 per separated axis); -1 for an empty list.
int BestRectIndexForRect(const TRects& rects, const TRect& rect);
bool BestRectForRect(const TRects& rects, const TRect& rect, TRect& result);

// The monitor (of monitors) that the point, the rectangle or the window falls on, chosen as
// above, and its entry of areas: the same list, or the monitors' work areas in the same order.
// False, with an empty result, when there is no monitor or the window has no rectangle.
bool MonitorAreaForPoint(const TRects& monitors, const TRects& areas, const TPoint& point, TRect& result);
bool MonitorAreaForRect(const TRects& monitors, const TRects& areas, const TRect& rect, TRect& result);
bool MonitorAreaForWindow(const TRects& monitors, const TRects& areas, HWND window, TRect& result);

// Shifts the rectangle into the bounds: right and bottom edges first, then left and top, so
// a rectangle larger than the bounds ends on their left and top edges. True when it moved.
bool MoveRectInside(const TRect& bounds, TRect& rect);

// Maps the point proportionally from the source rectangle to the destination one (MulDiv,
// rounded; a zero-sized source gives destination.left - 1 / destination.top - 1).
void ScalePointBetween(TPoint& point, const TRect& source, const TRect& destination);
// ScalePointBetween of the top-left and of the bottom-right corner.
void RectScaleBetween(TRect& rect, const TRect& source, const TRect& destination);

}  // namespace cadrelle

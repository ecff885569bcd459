#include "support/geometry/rects.h"

#include <cstdint>

namespace cadrelle {
namespace {

// Squared distances stay in 64 bits: coordinates span the whole 32-bit range.
std::int64_t AxisDistance(LONG v, LONG low, LONG high) noexcept {
  if (v < low) return static_cast<std::int64_t>(low) - v;
  if (v >= high) return static_cast<std::int64_t>(v) - high + 1;
  return 0;
}

std::int64_t AxisGap(LONG lowA, LONG highA, LONG lowB, LONG highB) noexcept {
  // B right of (or below) A, B left of (or above) A, else overlapping ranges.
  if (lowB >= highA) return static_cast<std::int64_t>(lowB) - highA + 1;
  if (highB <= lowA) return static_cast<std::int64_t>(lowA) - highB + 1;
  return 0;
}

// A distance of up to 2^32 squared and summed overflows 64 bits only in theory; clamp it.
std::uint64_t SquareSum(std::int64_t dx, std::int64_t dy) noexcept {
  const auto x = static_cast<std::uint64_t>(dx);
  const auto y = static_cast<std::uint64_t>(dy);
  return x * x + y * y;
}

}  // namespace

int InsertRect(TRects& rects, const TRect& rect, int position) {
  if (position < 0) {
    rects.push_back(rect);
    return static_cast<int>(rects.size()) - 1;
  }
  if (static_cast<std::size_t>(position) >= rects.size()) return -1;
  rects.insert(rects.begin() + position, rect);
  return position;
}

int NearestRectIndex(const TRects& rects, const TPoint& point) {
  int best = -1;
  std::uint64_t bestDistance = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    const std::int64_t dx = AxisDistance(point.x, r.left, r.right);
    const std::int64_t dy = AxisDistance(point.y, r.top, r.bottom);
    if (dx == 0 && dy == 0) return static_cast<int>(i);
    const std::uint64_t d = SquareSum(dx, dy);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

bool NearestRect(const TRects& rects, const TPoint& point, TRect& result) {
  const int i = NearestRectIndex(rects, point);
  if (i < 0) return false;
  result = rects[static_cast<std::size_t>(i)];
  return true;
}

int BestRectIndexForRect(const TRects& rects, const TRect& rect) {
  int best = -1;
  std::int64_t bestOverlap = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    const TRect overlap{r.left > rect.left ? r.left : rect.left, r.top > rect.top ? r.top : rect.top,
                        r.right < rect.right ? r.right : rect.right,
                        r.bottom < rect.bottom ? r.bottom : rect.bottom};
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) continue;
    const std::int64_t area = (static_cast<std::int64_t>(overlap.right) - overlap.left + 1) *
                              (static_cast<std::int64_t>(overlap.bottom) - overlap.top + 1);
    if (best < 0 || area > bestOverlap) {
      best = static_cast<int>(i);
      bestOverlap = area;
    }
  }
  if (best >= 0) return best;
  std::uint64_t bestGap = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& other = rects[i];
    const std::uint64_t gap = SquareSum(AxisGap(rect.left, rect.right, other.left, other.right),
                                        AxisGap(rect.top, rect.bottom, other.top, other.bottom));
    if (best < 0 || gap < bestGap) {
      best = static_cast<int>(i);
      bestGap = gap;
    }
  }
  return best;
}

bool BestRectForRect(const TRects& rects, const TRect& rect, TRect& result) {
  const int i = BestRectIndexForRect(rects, rect);
  if (i < 0) return false;
  result = rects[static_cast<std::size_t>(i)];
  return true;
}

namespace {

bool AreaAt(const TRects& areas, int index, TRect& result) {
  const bool found = index >= 0 && static_cast<std::size_t>(index) < areas.size();
  result = found ? areas[static_cast<std::size_t>(index)] : TRect{};
  return found;
}

}  // namespace

bool MonitorAreaForPoint(const TRects& monitors, const TRects& areas, const TPoint& point, TRect& result) {
  return AreaAt(areas, NearestRectIndex(monitors, point), result);
}

bool MonitorAreaForRect(const TRects& monitors, const TRects& areas, const TRect& rect, TRect& result) {
  return AreaAt(areas, BestRectIndexForRect(monitors, rect), result);
}

bool MonitorAreaForWindow(const TRects& monitors, const TRects& areas, HWND window, TRect& result) {
  TRect windowRect{};
  if (!window || !::GetWindowRect(window, &windowRect)) {
    result = TRect{};
    return false;
  }
  return MonitorAreaForRect(monitors, areas, windowRect, result);
}

bool MoveRectInside(const TRect& bounds, TRect& rect) {
  const TRect before = rect;
  if (rect.right > bounds.right) ::OffsetRect(&rect, bounds.right - rect.right, 0);
  if (rect.bottom > bounds.bottom) ::OffsetRect(&rect, 0, bounds.bottom - rect.bottom);
  if (rect.left < bounds.left) ::OffsetRect(&rect, bounds.left - rect.left, 0);
  if (rect.top < bounds.top) ::OffsetRect(&rect, 0, bounds.top - rect.top);
  return !SameRect(before, rect);
}

void ScalePointBetween(TPoint& point, const TRect& source, const TRect& destination) {
  point.x = destination.left + ::MulDiv(point.x - source.left, destination.right - destination.left,
                                        source.right - source.left);
  point.y = destination.top + ::MulDiv(point.y - source.top, destination.bottom - destination.top,
                                       source.bottom - source.top);
}

void RectScaleBetween(TRect& rect, const TRect& source, const TRect& destination) {
  TPoint topLeft{rect.left, rect.top};
  TPoint bottomRight{rect.right, rect.bottom};
  ScalePointBetween(topLeft, source, destination);
  ScalePointBetween(bottomRight, source, destination);
  rect = TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

}  // namespace cadrelle

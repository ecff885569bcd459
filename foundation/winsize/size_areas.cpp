#include "foundation/winsize/size_areas.h"

#include <climits>
#include <cstdint>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/global_monitor_center.h"
#include "support/windows/visible_window_rect.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

RECT DesktopWorkArea() {
  RECT area{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) area = GetVirtualScreenRect();
  return area;
}

int Clamp(std::int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// a * b / c truncating toward zero; the value itself when c is 0.
int MulDivOrKeep(int value, std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return value;
  return Clamp(a * b / c);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

int ResolveSide(const TSizeSide& side, const RECT& monitor, const RECT& screen, bool horizontal,
                bool addOrigin) {
  const auto extent = [horizontal](const RECT& r) -> std::int64_t { return horizontal ? Width(r) : Height(r); };
  const auto origin = [horizontal](const RECT& r) -> std::int64_t { return horizontal ? r.left : r.top; };
  if (side.Unit == TSizeUnit::MonitorPercents || side.Unit == TSizeUnit::Percents) {
    const RECT& area = side.Unit == TSizeUnit::MonitorPercents ? monitor : screen;
    const std::int64_t percent = side.FromFarEdge ? 100 - static_cast<std::int64_t>(side.Value) : side.Value;
    std::int64_t value = percent * extent(area) / 100;
    if (addOrigin) value += origin(area);
    return Clamp(value);
  }
  if (!side.FromFarEdge) return side.Value;
  const std::int64_t farEdge = horizontal ? screen.right : screen.bottom;
  return Clamp(farEdge - side.Value);
}

void TextToCoords(const TWinSizeAreas* areas, HWND window, std::string_view text, bool xFromFarEdge,
                  bool yFromFarEdge, int& x, int& y, bool addOrigin) {
  TSizeValue xValue, yValue;
  if (!SplitWinSizeText(text, xValue, yValue)) return;
  if (!xValue.Enabled && !yValue.Enabled) return;
  const TSizeSide xSide{xValue.Number, xValue.Unit, xValue.Enabled, xFromFarEdge};
  const TSizeSide ySide{yValue.Number, yValue.Unit, yValue.Enabled, yFromFarEdge};
  if (areas) {
    ResolveWinSizeCoords(*areas, xSide, ySide, x, y, addOrigin);
  } else {
    ResolveWinSizeCoords(window, xSide, ySide, x, y, addOrigin);
  }
}

bool NeedsMonitor(const TSizeSide& side) { return side.Enabled && side.Unit == TSizeUnit::MonitorPercents; }
bool NeedsScreen(const TSizeSide& side) { return side.Enabled && side.Unit != TSizeUnit::MonitorPercents; }

}  // namespace

TWinSizeAreas WinSizeAreasForWindow(HWND window, bool needMonitor, bool needScreen) {
  TWinSizeAreas areas;
  const bool isWindow = window && ::IsWindow(window);
  if (isWindow) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    const HWND parent = ::GetParent(window);
    if (IsMdiChildLike(style, exStyle) && parent && ::IsWindow(parent)) {
      ::GetClientRect(parent, &areas.monitor);
      areas.screen = areas.monitor;
      return areas;
    }
  }
  if (CountDesktopMonitors() < 2) {
    areas.monitor = DesktopWorkArea();
    areas.screen = areas.monitor;
  } else {
    if (needMonitor) areas.monitor = GetMonitorWorkRectForWindow(window);
    if (needScreen) areas.screen = GetVirtualScreenRect();
  }
  if (isWindow) {
    AdjustRectByFrameBounds(window, areas.monitor, -1);
    AdjustRectByFrameBounds(window, areas.screen, -1);
  }
  return areas;
}

TWinSizeAreas WinSizeConversionAreas(HWND window) {
  TWinSizeAreas areas;
  if (CountDesktopMonitors() < 2) {
    areas.monitor = DesktopWorkArea();
    areas.screen = areas.monitor;
  } else {
    areas.monitor = GetMonitorWorkRectForWindow(window);
    areas.screen = RECT{0, 0, ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }
  return areas;
}

int ConvertSizeUnits(int value, TSizeUnit from, TSizeUnit to, int monitorExtent, int screenExtent) {
  if (from == to) return value;
  const std::int64_t m = monitorExtent;
  const std::int64_t s = screenExtent;
  switch (from) {
    case TSizeUnit::Pixels:
      return MulDivOrKeep(value, value, 100, to == TSizeUnit::MonitorPercents ? m : s);
    case TSizeUnit::MonitorPercents:
      return to == TSizeUnit::Pixels ? MulDivOrKeep(value, m, value, 100) : MulDivOrKeep(value, m, value, s);
    case TSizeUnit::Percents:
      return to == TSizeUnit::Pixels ? MulDivOrKeep(value, s, value, 100) : MulDivOrKeep(value, s, value, m);
  }
  return value;
}

int ConvertWidthUnits(HWND window, int value, TSizeUnit from, TSizeUnit to) {
  if (from == to) return value;
  const TWinSizeAreas areas = WinSizeConversionAreas(window);
  return ConvertSizeUnits(value, from, to, Width(areas.monitor), Width(areas.screen));
}

int ConvertHeightUnits(HWND window, int value, TSizeUnit from, TSizeUnit to) {
  if (from == to) return value;
  const TWinSizeAreas areas = WinSizeConversionAreas(window);
  return ConvertSizeUnits(value, from, to, Height(areas.monitor), Height(areas.screen));
}

void ResolveWinSizeCoords(const TWinSizeAreas& areas, const TSizeSide& xSide, const TSizeSide& ySide,
                          int& x, int& y, bool addOrigin) {
  if (xSide.Enabled) x = ResolveSide(xSide, areas.monitor, areas.screen, true, addOrigin);
  if (ySide.Enabled) y = ResolveSide(ySide, areas.monitor, areas.screen, false, addOrigin);
}

void ResolveWinSizeCoords(HWND window, const TSizeSide& xSide, const TSizeSide& ySide, int& x, int& y,
                          bool addOrigin) {
  if (!xSide.Enabled && !ySide.Enabled) return;
  const TWinSizeAreas areas = WinSizeAreasForWindow(window, NeedsMonitor(xSide) || NeedsMonitor(ySide),
                                                    NeedsScreen(xSide) || NeedsScreen(ySide));
  ResolveWinSizeCoords(areas, xSide, ySide, x, y, addOrigin);
}

void WinSizeTextToExtent(const TWinSizeAreas& areas, std::string_view text, bool xFromFarEdge,
                         bool yFromFarEdge, int& x, int& y) {
  TextToCoords(&areas, nullptr, text, xFromFarEdge, yFromFarEdge, x, y, false);
}

void WinSizeTextToExtent(HWND window, std::string_view text, bool xFromFarEdge, bool yFromFarEdge, int& x,
                         int& y) {
  TextToCoords(nullptr, window, text, xFromFarEdge, yFromFarEdge, x, y, false);
}

void WinSizeTextToPoint(const TWinSizeAreas& areas, std::string_view text, bool xFromFarEdge,
                        bool yFromFarEdge, int& x, int& y) {
  TextToCoords(&areas, nullptr, text, xFromFarEdge, yFromFarEdge, x, y, true);
}

void WinSizeTextToPoint(HWND window, std::string_view text, bool xFromFarEdge, bool yFromFarEdge, int& x,
                        int& y) {
  TextToCoords(nullptr, window, text, xFromFarEdge, yFromFarEdge, x, y, true);
}

}  // namespace cadrelle

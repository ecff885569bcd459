#include "foundation/display/local_monitor_rects.h"

#include "foundation/display/desktop_monitors.h"

namespace cadrelle {
namespace {

bool ReadMonitorInfo(HMONITOR monitor, MONITORINFO& info) {
  info = MONITORINFO{};
  info.cbSize = sizeof(info);
  return monitor && ::GetMonitorInfoW(monitor, &info);
}

RECT PrimaryWorkArea() {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

RECT GetMonitorRectLocal(HMONITOR monitor) {
  MONITORINFO info;
  return ReadMonitorInfo(monitor, info) ? info.rcMonitor : RECT{};
}

RECT GetMonitorWorkRectLocal(HMONITOR monitor) {
  MONITORINFO info;
  return ReadMonitorInfo(monitor, info) ? info.rcWork : PrimaryWorkArea();
}

RECT GetWorkRectForPointLocal(POINT point) {
  return GetMonitorWorkRectLocal(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

RECT GetWorkRectForRectLocal(const RECT& rect) {
  return GetMonitorWorkRectLocal(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

TRects GetDesktopMonitorsWorkRectsLocal() {
  TRects rects;
  for (HMONITOR monitor : ListDesktopMonitorsFallback())
    rects.push_back(GetMonitorWorkRectLocal(monitor));
  return rects;
}

bool IsPortraitRect(const RECT& rect) noexcept {
  return static_cast<long long>(rect.right) - rect.left <
         static_cast<long long>(rect.bottom) - rect.top;
}

}  // namespace cadrelle

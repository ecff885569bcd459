#include "support/windows/window_dpi.h"

#include <atomic>
#include <cmath>

#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

std::atomic<UINT> g_systemDpi{0};

}  // namespace

UINT GetSystemDpi() noexcept {
  UINT dpi = g_systemDpi.load();
  if (dpi == 0) {
    win::WindowDc screen(nullptr);
    dpi = screen ? static_cast<UINT>(::GetDeviceCaps(screen.get(), LOGPIXELSY)) : 0;
    if (dpi == 0) return USER_DEFAULT_SCREEN_DPI;  // not cached: try again next time
    g_systemDpi.store(dpi);
  }
  return dpi;
}

UINT GetMonitorDpi(HMONITOR monitor, int type) noexcept {
  if (OSFlags().IsWin81OrGreater) {
    UINT x = 0, y = 0;
    if (GetDpiForMonitorDyn(monitor, type, &x, &y) == S_OK && x != 0) return x;
  }
  return GetSystemDpi();
}

UINT GetWindowDpi(HWND window) noexcept {
  if (UINT dpi = GetDpiForWindowDyn(window)) return dpi;
  return GetMonitorDpi(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0);
}

double GetWindowScale(HWND window) noexcept {
  return static_cast<double>(GetWindowDpi(window)) / static_cast<double>(GetSystemDpi());
}

int ScaleBy(int value, double scale) noexcept { return static_cast<int>(std::lround(value * scale)); }

}  // namespace cadrelle

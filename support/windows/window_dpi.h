#pragma once
// DPI of the screen, of monitors and of windows, with fallbacks for systems that lack the
// per-monitor functions.
#include <windows.h>

namespace cadrelle {

UINT GetSystemDpi() noexcept;  // LOGPIXELSY of the screen, read once
// The X DPI from GetDpiForMonitor on Windows 8.1 or later when it succeeds; else the system DPI.
UINT GetMonitorDpi(HMONITOR monitor, int type = 0) noexcept;
// GetDpiForWindow when it answers, else the DPI of the nearest monitor.
UINT GetWindowDpi(HWND window) noexcept;
// Window DPI / system DPI.
double GetWindowScale(HWND window) noexcept;
int ScaleBy(int value, double scale) noexcept;

}  // namespace cadrelle

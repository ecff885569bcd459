#pragma once
// Desktop monitors and display devices as the calling thread's DPI awareness sees them.
// Stateless: every call asks the system afresh.
#include <windows.h>

#include <string>
#include <vector>

namespace cadrelle {

struct TDesktopMonitorInfo {
  HMONITOR monitor = nullptr;
  MONITORINFOEXW info{};
};
using TDesktopMonitorInfos = std::vector<TDesktopMonitorInfo>;

RECT GetVirtualScreenRect();
// One entry per desktop monitor, in the system's enumeration order.
TDesktopMonitorInfos ListDesktopMonitorInfos();
// Index of the entry whose GDI device name equals the name exactly; -1 when none.
int FindDesktopMonitorByName(const TDesktopMonitorInfos& infos, const std::wstring& name);
// Monitor handles of the display devices attached to the desktop that are not mirroring
// drivers, in device order; devices without a monitor are left out.
std::vector<HMONITOR> ListDesktopMonitorsFallback();
// Work area of the monitor nearest to the window, else the primary work area.
RECT GetWorkRectFallback(HWND window);

}  // namespace cadrelle

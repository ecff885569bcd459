#include "foundation/display/desktop_monitors.h"

namespace cadrelle {
namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* infos = reinterpret_cast<TDesktopMonitorInfos*>(data);
  TDesktopMonitorInfo entry;
  entry.monitor = monitor;
  entry.info.cbSize = sizeof(entry.info);
  if (::GetMonitorInfoW(monitor, &entry.info)) infos->push_back(entry);
  return TRUE;
}

}  // namespace

RECT GetVirtualScreenRect() {
  RECT r;
  r.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  r.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  r.right = r.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  r.bottom = r.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return r;
}

TDesktopMonitorInfos ListDesktopMonitorInfos() {
  TDesktopMonitorInfos infos;
  ::EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&infos));
  return infos;
}

int FindDesktopMonitorByName(const TDesktopMonitorInfos& infos, const std::wstring& name) {
  for (size_t i = 0; i < infos.size(); ++i)
    if (name == infos[i].info.szDevice) return static_cast<int>(i);
  return -1;
}

std::vector<HMONITOR> ListDesktopMonitorsFallback() {
  std::vector<HMONITOR> monitors;
  const TDesktopMonitorInfos infos = ListDesktopMonitorInfos();
  DISPLAY_DEVICEW device{};
  device.cb = sizeof(device);
  for (DWORD i = 0; ::EnumDisplayDevicesW(nullptr, i, &device, 0); ++i, device.cb = sizeof(device)) {
    if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ||
        (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER))
      continue;
    const int index = FindDesktopMonitorByName(infos, device.DeviceName);
    if (index >= 0) monitors.push_back(infos[static_cast<size_t>(index)].monitor);
  }
  return monitors;
}

RECT GetWorkRectFallback(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (monitor && ::GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace cadrelle

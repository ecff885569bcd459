#include "foundation/display/display_devices.h"

#include <utility>

#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

const wchar_t* NameOrNull(const std::wstring& name) { return name.empty() ? nullptr : name.c_str(); }

DEVMODEW EmptyDevMode() {
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  return mode;
}

bool ScreenMode(DEVMODEW& mode) {
  win::WindowDc screen(nullptr);  // the screen
  if (!screen) return false;
  mode = EmptyDevMode();
  mode.dmPelsWidth = static_cast<DWORD>(::GetDeviceCaps(screen.get(), HORZRES));
  mode.dmPelsHeight = static_cast<DWORD>(::GetDeviceCaps(screen.get(), VERTRES));
  mode.dmBitsPerPel = static_cast<DWORD>(::GetDeviceCaps(screen.get(), PLANES) *
                                         ::GetDeviceCaps(screen.get(), BITSPIXEL));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_POSITION;
  return true;
}

}  // namespace

int CountMonitors() { return ::GetSystemMetrics(SM_CMONITORS); }

TDisplayDevices ListDisplayDevices(bool includeMirroring) {
  TDisplayDevices devices;
  TDisplayDevice entry;
  entry.device.cb = sizeof(entry.device);
  for (DWORD number = 0; devices.size() < kMaxDisplayDevices &&
                         ::EnumDisplayDevicesW(nullptr, number, &entry.device, 0);
       ++number) {
    DEVMODEW mode = EmptyDevMode();
    const bool mirroring = (entry.device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) != 0;
    if ((includeMirroring || !mirroring) && ::EnumDisplaySettingsW(entry.device.DeviceName, 0, &mode)) {
      entry.number = static_cast<int>(number);
      devices.push_back(entry);
    }
    entry.device = DISPLAY_DEVICEW{};
    entry.device.cb = sizeof(entry.device);
  }
  return devices;
}

bool GetDisplayDeviceMode(const std::wstring& name, DEVMODEW& mode) {
  mode = EmptyDevMode();
  bool found = ::EnumDisplaySettingsW(NameOrNull(name), ENUM_CURRENT_SETTINGS, &mode) != FALSE;
  if (!found) {
    mode = EmptyDevMode();
    found = ::EnumDisplaySettingsW(NameOrNull(name), ENUM_REGISTRY_SETTINGS, &mode) != FALSE;
  }
  if (!found && name.empty()) found = ScreenMode(mode);
  if (!found) return false;
  if (mode.dmPelsWidth < mode.dmPelsHeight) std::swap(mode.dmPelsWidth, mode.dmPelsHeight);
  return true;
}

TDisplayModes ListDisplayModes(const std::wstring& name) {
  TDisplayModes modes;
  DEVMODEW mode = EmptyDevMode();
  for (DWORD i = 0; ::EnumDisplaySettingsW(NameOrNull(name), i, &mode); ++i) {
    modes.push_back(DisplayModeFromDevMode(mode));
    mode = EmptyDevMode();
  }
  SortDisplayModes(modes);
  return modes;
}

int GetRotationSupport(const std::wstring& name) {
  int bits = 0;
  DEVMODEW mode = EmptyDevMode();
  for (DWORD i = 0; ::EnumDisplaySettingsExW(NameOrNull(name), i, &mode, EDS_RAWMODE | EDS_ROTATEDMODE); ++i) {
    if (mode.dmFields & DM_DISPLAYORIENTATION) {
      switch (mode.dmDisplayOrientation) {
        case DMDO_90: bits |= 1; break;
        case DMDO_180: bits |= 2; break;
        case DMDO_270: bits |= 4; break;
        default: break;
      }
    }
    mode = EmptyDevMode();
  }
  return bits;
}

std::wstring GetDisplayAdapterName(const std::wstring& name) {
  for (const TDisplayDevice& entry : ListDisplayDevices(false))
    if (name == entry.device.DeviceName) return entry.device.DeviceString;
  return kUnknownAdapterName;
}

std::wstring GetMonitorDeviceName(const std::wstring& name) {
  DISPLAY_DEVICEW monitor{};
  monitor.cb = sizeof(monitor);
  for (DWORD i = 0; ::EnumDisplayDevicesW(name.c_str(), i, &monitor, 0); ++i) {
    if (monitor.StateFlags & DISPLAY_DEVICE_ATTACHED) return monitor.DeviceString;
    monitor = DISPLAY_DEVICEW{};
    monitor.cb = sizeof(monitor);
  }
  return kUnknownMonitorName;
}

}  // namespace cadrelle

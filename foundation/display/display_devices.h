#pragma once
// Display devices (adapters' outputs) by the classic enumeration: the devices, their current
// and possible modes, adapter and monitor descriptions. Stateless: every call asks the
// system afresh. Modes come in landscape form (width never below height).
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/display/display_modes.h"

namespace cadrelle {

struct TDisplayDevice {
  int number = -1;  // the device number the enumeration used
  DISPLAY_DEVICEW device{};
};
using TDisplayDevices = std::vector<TDisplayDevice>;
// The device list holds at most this many devices; the enumeration stops there.
inline constexpr std::size_t kMaxDisplayDevices = 64;

inline constexpr wchar_t kUnknownAdapterName[] = L"Standard VGA";
inline constexpr wchar_t kUnknownMonitorName[] = L"(Default Monitor)";

// The system's monitor count.
int CountMonitors();
// Devices in enumeration order that have at least one display mode; mirroring drivers only
// when asked.
TDisplayDevices ListDisplayDevices(bool includeMirroring);
// The device's current settings, else its registry settings; for the empty name, when both
// fail, the screen's size and colour depth. Width and height in landscape form. False when
// nothing was found.
bool GetDisplayDeviceMode(const std::wstring& name, DEVMODEW& mode);
// Every mode the device lists, in landscape form, sorted.
TDisplayModes ListDisplayModes(const std::wstring& name);
// Bits over the device's raw and rotated modes: 1 a 90-degree mode exists, 2 180 degrees,
// 4 270 degrees.
int GetRotationSupport(const std::wstring& name);
// The description of the listed device of that name; kUnknownAdapterName when none.
std::wstring GetDisplayAdapterName(const std::wstring& name);
// The description of the first attached monitor under the device; kUnknownMonitorName when
// none.
std::wstring GetMonitorDeviceName(const std::wstring& name);

}  // namespace cadrelle

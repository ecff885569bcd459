#pragma once
// Names and the preferred mode of the sources and targets of the display configuration
// (Windows 7 and later; each answers ERROR_OLD_WIN_VERSION's empty values before).
#include <windows.h>

#include <cstdint>
#include <string>

namespace cadrelle {

inline constexpr wchar_t kNonPnpMonitorName[] = L"Generic non-PnP Monitor";

// The GDI device name of the source ("\\.\DISPLAY1"); empty on error.
std::wstring GetSourceGdiDeviceName(const LUID& adapter, UINT32 sourceId);
std::wstring GetSourceGdiDeviceName(const DISPLAYCONFIG_PATH_INFO& path);
// The monitor's friendly name: kNonPnpMonitorName when the monitor has none,
// kUnknownMonitorName on error. Answers the error code.
LONG GetTargetFriendlyName(const DISPLAYCONFIG_PATH_INFO& path, std::wstring& name);
// The monitor's preferred resolution in landscape form; 0 x 0 on error. Answers the error code.
LONG GetTargetPreferredMode(const DISPLAYCONFIG_PATH_INFO& path, std::int32_t& width,
                            std::int32_t& height);

}  // namespace cadrelle

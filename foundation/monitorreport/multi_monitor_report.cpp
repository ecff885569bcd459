#include "foundation/monitorreport/multi_monitor_report.h"

#include <string_view>
#include <vector>

#include "foundation/base/registry_routines.h"
#include "foundation/display/display_config_api.h"
#include "foundation/monitorreport/display_config_dump.h"
#include "foundation/monitorreport/report_text.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

template <std::size_t N>
std::string Ansi(const wchar_t (&text)[N]) {
  return WideToAnsi(std::wstring_view(text, wcsnlen(text, N)));
}

std::string RectText(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ") - (" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

bool PerMonitorDpi() {
  bool scaling = true;
  return OSFlags().IsWin81OrGreater && RegistryReadBool(HKEY_CURRENT_USER, kDesktopKey, L"Win8DpiScaling", scaling) &&
         !scaling;
}

void AppendDpi(TReportText& report, bool perMonitor) {
  report.AppendReportLine("--- Desktop DPI ---");
  if (perMonitor) {
    report.AppendReportLine("         Type: per monitor");
    std::wstring overrideText;
    report.AppendReportLine(RegistryReadString(HKEY_CURRENT_USER, kDesktopKey, L"DesktopDPIOverride", overrideText)
                                ? " DPI override: " + WideToAnsi(overrideText)
                                : std::string(" DPI override: N/A (Registry reading error)"));
  } else {
    report.AppendReportLine("        Type: uniform");
    win::WindowDc screen(nullptr);
    report.AppendReportLine("  Resolution: " + std::to_string(::GetDeviceCaps(screen.get(), LOGPIXELSY)) + " DPI");
  }
  report.AppendReportLine();
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  reinterpret_cast<std::vector<HMONITOR>*>(param)->push_back(monitor);
  return TRUE;
}

void AppendMonitors(TReportText& report, bool perMonitor) {
  report.AppendReportLine("--- Enumerating system monitors using the EnumDisplayMonitors API call ---");
  std::vector<HMONITOR> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  int index = 0;
  for (HMONITOR monitor : monitors) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(monitor, &info)) {
      report.AppendReportLine("Device index: " + std::to_string(index++));
      report.AppendReportLine(" Device name: " + Ansi(info.szDevice));
      report.AppendReportLine("        Area: " + RectText(info.rcMonitor));
      report.AppendReportLine("   Work area: " + RectText(info.rcWork));
      if (perMonitor) {
        report.AppendReportLine(" -DPI-");
        static constexpr const char* kLabels[] = {"   effective: ", "     angular: ", "         raw: "};
        for (int type = 0; type < 3; ++type) {
          UINT x = 0;
          UINT y = 0;
          const bool ok = SUCCEEDED(GetDpiForMonitorDyn(monitor, type, &x, &y));
          report.AppendReportLine(std::string(kLabels[type]) +
                                  (ok ? "(" + std::to_string(x) + ", " + std::to_string(y) + ")" : std::string("N/A")));
        }
      }
    } else {
      report.AppendReportLine(SystemErrorText(::GetLastError()));
    }
    report.AppendReportLine();
  }
}

void AppendSettings(TReportText& report, const DEVMODEW& mode) {
  report.AppendReportLine("        device name: " + Ansi(mode.dmDeviceName));
  if (mode.dmFields & DM_POSITION)
    report.AppendReportLine("           position: " + std::to_string(mode.dmPosition.x) + "x" +
                            std::to_string(mode.dmPosition.y));
  if ((mode.dmFields & DM_PELSWIDTH) && (mode.dmFields & DM_PELSHEIGHT))
    report.AppendReportLine("         resolution: " + std::to_string(mode.dmPelsWidth) + "x" +
                            std::to_string(mode.dmPelsHeight));
  if (mode.dmFields & DM_BITSPERPEL)
    report.AppendReportLine("  color depth (bpp): " + std::to_string(mode.dmBitsPerPel));
  if (mode.dmFields & DM_DISPLAYFREQUENCY)
    report.AppendReportLine("       refresh rate: " + std::to_string(mode.dmDisplayFrequency));
  if (mode.dmFields & DM_DISPLAYORIENTATION) {
    static constexpr const char* kNames[] = {"Landscape", "Portrait", "Landscape reversed", "Portrait reversed"};
    report.AppendReportLine(std::string("        orientation: ") +
                            (mode.dmDisplayOrientation < 4 ? kNames[mode.dmDisplayOrientation] : "Unknown"));
  }
  if (mode.dmFields & DM_DISPLAYFIXEDOUTPUT) {
    static constexpr const char* kNames[] = {"Default", "Stretch", "Center"};
    report.AppendReportLine(std::string("  fixed output mode: ") +
                            (mode.dmDisplayFixedOutput < 3 ? kNames[mode.dmDisplayFixedOutput] : "Unknown"));
  }
}

void AppendSettingsOf(TReportText& report, const wchar_t* device, DWORD which, const char* title) {
  report.AppendReportLine(title);
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  if (::EnumDisplaySettingsW(device, which, &mode)) {
    AppendSettings(report, mode);
  } else {
    report.AppendReportLine("  ERROR: " + SystemErrorText(::GetLastError()));
  }
}

void AppendAdapter(TReportText& report, DWORD index, const DISPLAY_DEVICEW& adapter) {
  report.AppendReportLine("      Device index: " + std::to_string(index));
  report.AppendReportLine("       Device name: " + Ansi(adapter.DeviceName));
  report.AppendReportLine("     Device string: " + Ansi(adapter.DeviceString));
  report.AppendReportLine("         Device ID: " + Ansi(adapter.DeviceID));
  report.AppendReportLine("        Device key: " + Ansi(adapter.DeviceKey));
  report.AppendReportLine("Device state flags: " + DeviceStateFlagsText(adapter.StateFlags));

  DWORD modes = 0;
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  // Bounded: a driver that never ends its list must not hold up the report.
  while (modes < 100000 && ::EnumDisplaySettingsW(adapter.DeviceName, modes, &mode)) ++modes;
  report.AppendReportLine("Device modes count: " + std::to_string(modes));
  AppendSettingsOf(report, adapter.DeviceName, ENUM_CURRENT_SETTINGS, "Device current settings:");
  AppendSettingsOf(report, adapter.DeviceName, ENUM_REGISTRY_SETTINGS, "Device registry settings:");

  bool orientations[4] = {};
  for (DWORD i = 0; i < 100000; ++i) {
    DEVMODEW rotated{};
    rotated.dmSize = sizeof(rotated);
    if (!::EnumDisplaySettingsExW(adapter.DeviceName, i, &rotated, EDS_ROTATEDMODE | EDS_RAWMODE)) break;
    if ((rotated.dmFields & DM_DISPLAYORIENTATION) && rotated.dmDisplayOrientation < 4)
      orientations[rotated.dmDisplayOrientation] = true;
  }
  if (orientations[1] || orientations[2] || orientations[3]) {
    report.AppendReportLine("Device rotation capabilities:");
    if (orientations[1]) report.AppendReportLine("   90");
    if (orientations[2]) report.AppendReportLine("  180");
    if (orientations[3]) report.AppendReportLine("  270");
  }

  report.AppendReportLine("Device monitors:");
  for (DWORD m = 0;; ++m) {
    DISPLAY_DEVICEW monitor{};
    monitor.cb = sizeof(monitor);
    if (!::EnumDisplayDevicesW(adapter.DeviceName, m, &monitor, 0)) break;
    report.AppendReportLine("    Monitor device name: " + Ansi(monitor.DeviceName));
    report.AppendReportLine("  Monitor device string: " + Ansi(monitor.DeviceString));
    report.AppendReportLine("      Monitor device ID: " + Ansi(monitor.DeviceID));
    report.AppendReportLine("     Monitor device key: " + Ansi(monitor.DeviceKey));
    DISPLAY_DEVICEW withInterface{};
    withInterface.cb = sizeof(withInterface);
    if (::EnumDisplayDevicesW(adapter.DeviceName, m, &withInterface, EDD_GET_DEVICE_INTERFACE_NAME))
      report.AppendReportLine("  Monitor device interface name: " + Ansi(withInterface.DeviceID));
  }
  report.AppendReportLine();
}

void AppendAdapters(TReportText& report) {
  report.AppendReportLine("--- Enumerating system monitors using the EnumDisplayDevices API call ---");
  for (DWORD index = 0;; ++index) {
    DISPLAY_DEVICEW adapter{};
    adapter.cb = sizeof(adapter);
    if (!::EnumDisplayDevicesW(nullptr, index, &adapter, 0)) break;
    AppendAdapter(report, index, adapter);
  }
}

void AppendDisplayConfig(TReportText& report) {
  BindDisplayConfigApi();
  TDisplayConfigNameSource& names = SystemDisplayConfigNames();
  report.AppendReportLine("--- Enumerating system monitors using CCD API ---");
  report.AppendReportLine("================ DATABASE CURRENT INFO ================");
  AppendDisplayConfigDump(report, QueryDisplayConfigForReport(QDC_DATABASE_CURRENT), names);
  report.AppendReportLine();
  report.AppendReportLine("================ ONLY ACTIVE PATHS INFO ================");
  AppendDisplayConfigDump(report, QueryDisplayConfigForReport(QDC_ONLY_ACTIVE_PATHS), names);
  report.AppendReportLine();
  report.AppendReportLine("================ ALL PATHS INFO ================");
  AppendDisplayConfigDump(report, QueryDisplayConfigForReport(QDC_ALL_PATHS), names);
}

}  // namespace

std::string BuildMultiMonitorReport() {
  TReportText report;
  const bool perMonitor = PerMonitorDpi();
  AppendDpi(report, perMonitor);
  AppendMonitors(report, perMonitor);
  AppendAdapters(report);
  if (OSFlags().IsWin7OrGreater) AppendDisplayConfig(report);
  return report.Take();
}

std::wstring WriteMultiMonitorReport(const std::wstring& fileName) {
  try {
    const std::string text = BuildMultiMonitorReport();
    win::UniqueHandle<win::FileHandleTraits> file(
        ::CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return {};
    DWORD written = 0;
    if (!::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !::FlushFileBuffers(file.get())) {
      return {};
    }
    if (!::CloseHandle(file.release())) return {};
    return fileName;
  } catch (...) {
    return {};
  }
}

}  // namespace cadrelle

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/display_config_api.h"
#include "foundation/display/display_config_snapshot.h"
#include "foundation/display/display_devices.h"
#include "foundation/display/display_device_info.h"
#include "foundation/display/multi_monitor_center.h"
#include "support/os/dynamic_export.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// The description the system's enumeration gives the display device of that name; empty when
// it lists none.
std::wstring SystemDeviceString(const std::wstring& name) {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof(device);
  for (DWORD i = 0; ::EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (name == device.DeviceName) return device.DeviceString;
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof(device);
  }
  return {};
}

// What the real functions answer for a device or a configuration path the system does not
// know: the texts the monitor model shows for them, the error, and no preferred size.
TEST(Display, NamesAndModesOfUnknownDevicesFallBack) {
  EXPECT_EQ(GetDisplayAdapterName(L"\\\\.\\NOSUCHDISPLAY"), L"Standard VGA");
  EXPECT_EQ(GetMonitorDeviceName(L"\\\\.\\NOSUCHDISPLAY"), L"(Default Monitor)");
  DEVMODEW mode{};
  EXPECT_FALSE(GetDisplayDeviceMode(L"\\\\.\\NOSUCHDISPLAY", mode));
  // The screen's mode for the empty name, in landscape form.
  ASSERT_TRUE(GetDisplayDeviceMode(L"", mode));
  EXPECT_GT(mode.dmPelsWidth, 0u);
  EXPECT_GE(mode.dmPelsWidth, mode.dmPelsHeight);

  BindDisplayConfigApi();
  DISPLAYCONFIG_PATH_INFO unknown{};
  unknown.sourceInfo.adapterId = LUID{0x7777, 0x7777};
  unknown.targetInfo.adapterId = LUID{0x7777, 0x7777};
  unknown.targetInfo.id = 0x7777;
  std::wstring name = L"unchanged";
  EXPECT_NE(GetTargetFriendlyName(unknown, name), ERROR_SUCCESS);
  EXPECT_EQ(name, L"(Default Monitor)");
  std::int32_t width = -1, height = -1;
  EXPECT_NE(GetTargetPreferredMode(unknown, width, height), ERROR_SUCCESS);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(GetSourceGdiDeviceName(unknown), L"");
}

TEST(Display, VirtualScreenFromMetrics) {
  const RECT r = GetVirtualScreenRect();
  EXPECT_EQ(r.left, ::GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(r.bottom - r.top, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TEST(Display, MonitorsAreFoundByExactDeviceName) {
  const TDesktopMonitorInfos infos = ListDesktopMonitorInfos();
  ASSERT_FALSE(infos.empty());
  const std::wstring name = infos[0].info.szDevice;
  EXPECT_EQ(FindDesktopMonitorByName(infos, name), 0);
  std::wstring lower = name;
  for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
  if (lower != name) {
    EXPECT_EQ(FindDesktopMonitorByName(infos, lower), -1);
  }
  EXPECT_EQ(FindDesktopMonitorByName(infos, L"\\\\.\\NOSUCHDISPLAY"), -1);
  const auto monitors = ListDesktopMonitorsFallback();
  EXPECT_FALSE(monitors.empty());
  const RECT work = GetWorkRectFallback(nullptr);
  EXPECT_GT(work.right - work.left, 0);
}

TEST(Display, UnboundFunctionsAnswerOldWindowsVersion) {
  // A missing entry point is never called; a bound one answers for itself.
  UINT32 paths = 0, modes = 0;
  BindDisplayConfigApi();
  const DisplayConfigBinding bound = BoundDisplayConfigFunctions();
  const LONG r = GetDisplayConfigBufferSizesDyn(QDC_ALL_PATHS, &paths, &modes);
  if (!bound.getBufferSizes) {
    EXPECT_EQ(r, ERROR_OLD_WIN_VERSION);
  } else {
    EXPECT_NE(r, ERROR_OLD_WIN_VERSION);
  }
  // An export that is missing (Wine 8 has no DisplayConfigSetDeviceInfo) or only a stub that
  // ends the process is not bound, and the wrapper answers for it.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  const bool stub = IsUnimplementedStub(user32, ::GetProcAddress(user32, "DisplayConfigSetDeviceInfo"));
  EXPECT_EQ(bound.setDeviceInfo, !stub && ::GetProcAddress(user32, "DisplayConfigSetDeviceInfo") != nullptr);
  if (!bound.setDeviceInfo) {
    DISPLAYCONFIG_DEVICE_INFO_HEADER header{};
    EXPECT_EQ(DisplayConfigSetDeviceInfoDyn(&header), ERROR_OLD_WIN_VERSION);
  }
}

// The real display configuration of the machine: one listed path per desktop monitor, each a
// device of the model with that monitor's name and, unscaled, its bounds.
TEST(Display, ModelOfTheRealDisplays) {
  ASSERT_TRUE(OSFlags().IsWin7OrGreater);
  BindDisplayConfigApi();
  const DisplayConfigBinding bound = BoundDisplayConfigFunctions();
  ASSERT_TRUE(bound.getBufferSizes && bound.query && bound.getDeviceInfo);
  TDisplayConfigInfo info;
  std::vector<std::string> log;
  ASSERT_EQ(QueryDisplayConfigInfo(info, [&](const std::string& line) { log.push_back(line); }), ERROR_SUCCESS);
  EXPECT_TRUE(log.empty());
  const TDesktopMonitorInfos monitors = ListDesktopMonitorInfos();
  int active = 0;
  for (int i = 0; i < info.ListedCount(); ++i) {
    const auto& path = info.Listed(i);
    if (!IsPathActive(path)) continue;
    ++active;
    EXPECT_GE(FindDesktopMonitorByName(monitors, GetSourceGdiDeviceName(path)), 0);
    std::wstring name;
    GetTargetFriendlyName(path, name);
    EXPECT_FALSE(name.empty());
  }
  EXPECT_EQ(active, static_cast<int>(monitors.size()));

  auto model = MakeRef<TMultiMonitorCenter>(MonitorModelSetup{});
  EXPECT_EQ(model->GetDesktopMonitorCount(), static_cast<int>(monitors.size()));
  // The physical size is the configuration's, which the device's current settings repeat; the
  // logical one is the desktop monitor's. (They differ under Wine while a virtual desktop of
  // another size runs in the session: the device is then scaled.)
  for (const auto& device : model->Devices()) {
    if (!device.IsAttached()) continue;
    DEVMODEW settings{};
    ASSERT_TRUE(GetDisplayDeviceMode(device.deviceName, settings));
    EXPECT_EQ(device.physicalRect.right - device.physicalRect.left, static_cast<LONG>(settings.dmPelsWidth));
    EXPECT_EQ(device.physicalRect.bottom - device.physicalRect.top, static_cast<LONG>(settings.dmPelsHeight));
    const int monitor = FindDesktopMonitorByName(monitors, device.deviceName);
    ASSERT_GE(monitor, 0);
    EXPECT_TRUE(SameRect(device.monitorRect, monitors[static_cast<std::size_t>(monitor)].info.rcMonitor));
    EXPECT_EQ(device.scaled, !SameRect(device.physicalRect, device.monitorRect));
    EXPECT_FALSE(device.modes.empty());
    // The adapter's own description, as the system's enumeration gives it.
    EXPECT_EQ(device.adapterName, SystemDeviceString(device.deviceName)) << WideToUtf8(device.deviceName);
  }
  EXPECT_EQ(model->GetDesktopMonitors().size(), ListDesktopMonitorsFallback().size());
  EXPECT_TRUE(model->IsPrimaryMonitor(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));

  // The classic enumeration agrees.
  const TDisplayDevices devices = ListDisplayDevices(false);
  ASSERT_FALSE(devices.empty());
  DEVMODEW mode{};
  ASSERT_TRUE(GetDisplayDeviceMode(devices[0].device.DeviceName, mode));
  EXPECT_GE(mode.dmPelsWidth, mode.dmPelsHeight);
  const TDisplayModes modes = ListDisplayModes(devices[0].device.DeviceName);
  EXPECT_TRUE(std::is_sorted(modes.begin(), modes.end(), DisplayModeLess));
  EXPECT_NE(GetMonitorDeviceName(devices[0].device.DeviceName), L"");
}

}  // namespace
}  // namespace cadrelle

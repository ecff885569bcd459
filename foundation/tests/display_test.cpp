#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/display_config_api.h"

namespace cadrelle {
namespace {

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
}

}  // namespace
}  // namespace cadrelle

// The center's notification-area icon on a desktop with Wine's taskbar, seen on its pixels. The
// whole program runs on that desktop (shell_desktop_test_main.cpp): Wine keeps one X window per
// process under which the process makes its windows, so a thread of another program that joined
// the desktop for a case left that program making its later windows under the desktop's X
// window once the desktop had gone (BadWindow, the program ended by Xlib).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

#include "center/core/center_tray_icon.h"
#include "center/core/handler_window_ids.h"
#include "center/tests/handler_host.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/helpers/tool_tips.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

using namespace handler_tests;
using testing::ColourFound;
using testing::FindColour;
// Only the shell's own timing (drawing, tool tips) makes these waits come true.
using testing::PumpUntil;
using testing::ToolTipShown;

TEST(CenterTrayIcon, ShowsInTheTaskbarWithItsTipAndTheWelcomeBalloon) {
  InitProcessOnce();
  HostRegistry registry("tray");
  const DWORD body = testing::ProgramIconBodyColour(testing::ProgramFolder() + L"center_handler_host.exe");
  ASSERT_NE(body, 0xFFFFFFFFu);
  HandlerHost host;
  ASSERT_TRUE(host.Start(registry, testing::kShellTestDesktopName)) << host.Transcript();
  host.Ask("watch 83ea", "watch");
  host.Ask("listener watcher", "listener");

  HWND tray = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (tray = ::FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; }));
  RECT area{};
  ::GetWindowRect(tray, &area);
  EXPECT_EQ(FindColour(area, body).count, 0);

  EXPECT_EQ(host.Ask("show", "shown "), "shown 1");
  ColourFound icon;
  ASSERT_TRUE(PumpUntil([&] { return (icon = FindColour(area, body)).count >= 60; })) << icon.count;

  // Its tip, under the mouse.
  ::SetCursorPos(icon.first.x + 1, icon.first.y + 1);
  EXPECT_TRUE(PumpUntil([] { return ToolTipShown(CenterTrayTip()); }));
  EXPECT_EQ(CenterTrayTip(), L"Cadrelle (8.15.1)");
  // The welcome balloon of the first run, remembered per user.
  EXPECT_TRUE(PumpUntil([] {
    return ToolTipShown(L"Cadrelle is running. Double-click this icon to configure it, right-click it for more commands.");
  }));
  EXPECT_EQ(registry.ReadDword(kCommandCenterKey, "BaloonShown").value_or(0), 1u);
  EXPECT_EQ(registry.ReadText(kCommandCenterKey, "LastShownVersion").value_or(""), "8.15.1");

  // The taskbar was created anew without the icon: "TaskbarCreated" adds it again.
  NOTIFYICONDATAW gone{};
  gone.cbSize = kTrayIconDataSize;
  gone.hWnd = host.Window();
  gone.uID = kCenterTrayIconId;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &gone));
  EXPECT_TRUE(PumpUntil([&] { return FindColour(area, body).count == 0; }));
  host.Post(::RegisterWindowMessageW(L"TaskbarCreated"));
  EXPECT_TRUE(host.Heard("watcher 83ea"));
  EXPECT_TRUE(PumpUntil([&] { return FindColour(area, body).count >= 60; }));

  // Removed, it leaves the taskbar.
  EXPECT_EQ(host.Ask("hide", "shown "), "shown 0");
  EXPECT_TRUE(PumpUntil([&] { return FindColour(area, body).count == 0; }));
  host.Post(WM_CLOSE);
  EXPECT_TRUE(host.LoopEnded());
}

}  // namespace
}  // namespace cadrelle::center

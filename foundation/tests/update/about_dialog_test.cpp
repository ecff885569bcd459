// The About box, opened from a timer of a thread of its own as the center opens it from its
// tray menu: its texts, one box at a time, its update button, its title at a larger DPI (on
// the screen's pixels) and its close button.
#include "foundation/about/about_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/languages/multi_languages.h"
#include "foundation/update/update_checker.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "support/windows/window_dpi.h"

namespace cadrelle {
namespace {

std::wstring Text(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// Rows of the item's picture on the screen that hold anything but its background.
int InkRows(HWND item) {
  RECT area{};
  ::GetWindowRect(item, &area);
  const auto pixels = testing::SettledScreen(area);
  if (!pixels || pixels->empty()) return -1;
  const int width = area.right - area.left;
  const DWORD background = (*pixels)[0];
  int rows = 0;
  for (int y = 0; y < area.bottom - area.top; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((*pixels)[static_cast<std::size_t>(y) * width + x] != background) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

int FontHeight(HWND item) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(item, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

TEST(AboutDialog, OneBoxItsUpdateButtonATallerTitleAtAHigherDpiAndItsClose) {
  CreateLanguageManager(L"C:\\no-languages\\");
  SetLanguageMacro(L"appname", L"Cadrelle");
  SetLanguageMacro(L"CopyrightYears", L"2004-2026");
  std::atomic<HWND> checkOwner{nullptr};
  std::atomic<bool> closed{false};
  std::thread box([&] {
    // From a timer, inside the thread's message loop.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message != WM_TIMER || msg.wParam != timer) continue;
      ::KillTimer(nullptr, timer);
      AboutDialogParams params = DefaultAboutParams();
      params.checkForUpdates = [&](HWND dialog) { checkOwner = dialog; };
      ShowAboutDialog(nullptr, std::move(params));
      break;
    }
    closed = true;
  });
  HWND about = nullptr;
  ASSERT_TRUE(testing::PumpUntil([&] { return (about = OpenAboutDialog()) != nullptr && ::IsWindowVisible(about); }));
  EXPECT_EQ(Text(about), L"About Cadrelle");
  EXPECT_EQ(Text(::GetDlgItem(about, kAboutProductItem)), L"Cadrelle");
  EXPECT_EQ(Text(::GetDlgItem(about, kAboutVersionItem)), L"Version 8.15.1");
  EXPECT_EQ(Text(::GetDlgItem(about, kAboutNoticeItem)), L"Copyright (c) 2004-2026 Tarnwell");
  EXPECT_EQ(Text(::GetDlgItem(about, kAboutCheckItem)), L"Check for Updates");

  // A second request only activates the open box.
  ShowAboutDialog(nullptr, DefaultAboutParams());
  EXPECT_EQ(OpenAboutDialog(), about);

  // Its button starts a check owned by the box.
  ::PostMessageW(about, WM_COMMAND, kAboutCheckItem, 0);
  EXPECT_TRUE(testing::PumpUntil([&] { return checkOwner.load() == about; }));

  // The title at 144 DPI: a larger font and more of it on the screen.
  const HWND title = ::GetDlgItem(about, kAboutProductItem);
  const UINT dpi = GetMonitorDpi(::MonitorFromWindow(about, MONITOR_DEFAULTTONEAREST));
  ASSERT_LT(dpi, 144u);
  EXPECT_EQ(FontHeight(title), -::MulDiv(16, static_cast<int>(dpi), 72));
  const int rowsBefore = InkRows(title);
  RECT suggested{};
  ::GetWindowRect(about, &suggested);
  ::SendMessageW(about, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(FontHeight(title), -::MulDiv(16, 144, 72));
  const int rowsAfter = InkRows(title);
  EXPECT_GT(rowsBefore, 5);
  EXPECT_GT(rowsAfter, rowsBefore + rowsBefore / 4) << rowsBefore << " rows at " << dpi << " DPI";

  ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
  box.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(OpenAboutDialog(), nullptr);
  EXPECT_FALSE(::IsWindow(about));
}

}  // namespace
}  // namespace cadrelle

// The center's menus and tray balloons on screen, in the tests' virtual desktop (the whole
// program runs there).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "center/core/center_menu_build.h"
#include "center/core/tray_balloon.h"
#include "support/menus/popup_menu.h"
#include "support/tests/menu_test_support.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using test::NewItem;

// Ends a menu that stays open (a lost key).
bool g_guardFired = false;
void CALLBACK EndMenuGuard(HWND, UINT, UINT_PTR, DWORD) {
  g_guardFired = true;
  ::EndMenu();
}

class CenterMenus : public ::testing::Test {
 protected:
  void SetUp() override { UseCenterMenuBuild(); }
};

TEST_F(CenterMenus, AChosenItemRunsThroughThePopupsWindow) {
  test::PopupOwner focus;  // holds the focus; the popup's own window is hidden
  ASSERT_TRUE(focus.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  std::vector<std::wstring> clicks;
  for (const wchar_t* caption : {L"Open", L"Close"})
    NewItem(*popup->Items(), caption)->SetOnClick([&clicks](TComponent& sender) {
      clicks.push_back(static_cast<TMenuItem&>(sender).Caption());
    });
  // Typed as the menu opens: the menu takes the key from the thread's queue.
  popup->SetOnPopup([](TComponent&) { test::SendKeys({'C'}); });
  g_guardFired = false;
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 20000, &EndMenuGuard);
  popup->Popup(100, 100);
  ::KillTimer(nullptr, guard);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_FALSE(g_guardFired);
  EXPECT_EQ(clicks, std::vector<std::wstring>{L"&Close"});
}

TEST_F(CenterMenus, BalloonOnATestIcon) {
  EXPECT_EQ(kBalloonDataSize, CADRELLE_BITS == 64 ? 952u : 936u);
  win::Window window(
      ::CreateWindowExW(0, L"STATIC", L"tray test", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  NOTIFYICONDATAW icon{};
  icon.cbSize = kBalloonDataSize;
  icon.hWnd = window.get();
  icon.uID = 7;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_ADD, &icon));
  const std::wstring longText(400, L'x');  // capped, not refused
  EXPECT_TRUE(ShowTrayBalloon(window.get(), 7, longText, L"Cadrelle", 30000));
  EXPECT_FALSE(ShowTrayBalloon(window.get(), 8, L"no such icon", L"Cadrelle", 30000));
  ::Shell_NotifyIconW(NIM_DELETE, &icon);
}

}  // namespace
}  // namespace cadrelle::center

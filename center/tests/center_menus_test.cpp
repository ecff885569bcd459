// The center's build of the menus: separators without command ids, wide captions held as
// hexadecimal UTF-16, a window of its own for every popup (through the thunks); GDI+ colours.
// Shown on screen, and tray balloons: desktop/center_desktop_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "center/core/argb_color.h"
#include "center/core/center_menu_build.h"
#include "support/menus/command_ids.h"
#include "support/menus/popup_list.h"
#include "support/menus/popup_menu.h"
#include "support/tests/menu_test_support.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using test::EntryTexts;
using test::NewItem;

class CenterMenus : public ::testing::Test {
 protected:
  void SetUp() override { UseCenterMenuBuild(); }
};

TEST_F(CenterMenus, SeparatorsHoldNoCommandId) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* item = NewItem(*popup->Items(), L"-");
  EXPECT_EQ(item->Command(), 0);
  item->SetCaption(L"Open");
  const std::uint16_t id = item->Command();
  EXPECT_NE(id, 0);
  EXPECT_TRUE(MenuCommandIdInUse(id));
  item->SetCaption(L"-");
  EXPECT_EQ(item->Command(), 0);
  EXPECT_FALSE(MenuCommandIdInUse(id)) << "the id went back to the pool";
  EXPECT_EQ(MakeComponent<TMenuItem>(nullptr)->Command(), id) << "and a later item takes it";

  // Separators made by the line routines hold none either, and no command finds them.
  TMenuItem* open = NewItem(*popup->Items(), L"Open");
  EXPECT_EQ(popup->Items()->InsertNewLineAfter(open), 3);
  EXPECT_EQ(popup->Items()->Items(2)->Command(), 0);
  EXPECT_EQ(popup->FindItem(0, TFindItemKind::fkCommand), nullptr);
  EXPECT_EQ(EntryTexts(popup->Handle()), L"-|Open|-");
}

TEST_F(CenterMenus, WideCaptionsAreHexadecimalUtf16) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  // A, ampersand, B: the ampersand is doubled when the flag is set, so it shows as a character.
  TMenuItem* ab = NewItem(*popup->Items(), L"410026004200");
  ab->SetWideString(true);
  EXPECT_EQ(ab->Caption(), L"4100260026004200");
  EXPECT_EQ(ab->ShownCaption(), L"A&&B");
  // Digits "2600" across two characters (U+2641, U+4200) are no ampersand.
  TMenuItem* straddling = NewItem(*popup->Items(), L"41260042");
  straddling->SetWideString(true);
  EXPECT_EQ(straddling->Caption(), L"41260042");
  EXPECT_EQ(straddling->ShownCaption(), L"\x2641\x4200");
  // Decoding stops at the first pair that is not hexadecimal; a short tail is ignored.
  TMenuItem* broken = NewItem(*popup->Items(), L"4100ZZ00420");
  broken->SetWideString(true);
  EXPECT_EQ(broken->ShownCaption(), std::wstring(L"A\0", 2));
  TMenuItem* plain = NewItem(*popup->Items(), L"Plain");
  HMENU menu = popup->Handle();
  EXPECT_EQ(test::ReadEntry(menu, 0).text, L"A&&B");
  EXPECT_EQ(test::ReadEntry(menu, 1).text, L"\x2641\x4200");

  // Automatic hot keys (run at every showing) pass wide captions by.
  popup->Items()->AssignAutoHotkeys(false);
  EXPECT_EQ(ab->Caption(), L"4100260026004200");
  EXPECT_EQ(plain->Caption(), L"&Plain");

  // A typed character is tested against the decoded caption; the popup's window is an ANSI
  // window, so the character arrives in the ANSI code page and is read back as UTF-16.
  // A caption set after the flag keeps its marker.
  TMenuItem* zeta = NewItem(*popup->Items(), L"");
  zeta->SetWideString(true);
  zeta->SetCaption(L"26005A00650074006100");  // "&Zeta"
  EXPECT_EQ(zeta->ShownCaption(), L"&Zeta");
  menu = popup->Handle();
  const LRESULT typed =
      ::SendMessageW(popup->WindowHandle(), WM_MENUCHAR, MAKEWPARAM(L'z', MF_POPUP), reinterpret_cast<LPARAM>(menu));
  EXPECT_EQ(typed, MAKELRESULT(4, MNC_EXECUTE));
  EXPECT_EQ(popup->Items()->Find(L"Zeta"), zeta);
}

TEST_F(CenterMenus, EveryPopupHasAWindowOfItsOwn) {
  ASSERT_EQ(PopupList()->Count(), 0) << "no popup of an earlier test may still live";
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  const HWND own = popup->WindowHandle();
  const HWND listWindow = PopupList()->Window();
  ASSERT_TRUE(::IsWindow(own));
  ASSERT_TRUE(::IsWindow(listWindow));
  EXPECT_NE(own, listWindow);
  EXPECT_TRUE(::GetWindowLongW(own, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(::GetWindowLongW(own, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::IsWindowVisible(own));
  EXPECT_FALSE(::IsWindowUnicode(own));

  // The popup's window hands the menu messages to the list through its thunk.
  int clicks = 0;
  TMenuItem* run = NewItem(*popup->Items(), L"Run");
  run->SetOnClick([&](TComponent&) { ++clicks; });
  ::SendMessageW(own, WM_COMMAND, run->Command(), 0);
  ::SendMessageW(listWindow, WM_COMMAND, run->Command(), 0);
  EXPECT_EQ(clicks, 2);
  ::SendMessageW(own, WM_COMMAND, 999, 0);
  EXPECT_EQ(clicks, 2);

  auto second = MakeComponent<TPopupMenu>(nullptr);
  EXPECT_EQ(PopupList()->Window(), listWindow) << "the list keeps its window while it has popups";
  second.reset();
  EXPECT_TRUE(::IsWindow(listWindow));
  popup.reset();
  EXPECT_FALSE(::IsWindow(own));
  EXPECT_FALSE(::IsWindow(listWindow)) << "the last popup takes the list's window along";
  EXPECT_EQ(PopupList()->Window(), nullptr);

  auto again = MakeComponent<TPopupMenu>(nullptr);
  EXPECT_TRUE(::IsWindow(again->WindowHandle()));
  EXPECT_TRUE(::IsWindow(PopupList()->Window()));
  // A window its caller sets instead stays the caller's.
  win::Window callers(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  const HWND made = again->WindowHandle();
  again->SetWindowHandle(callers.get());
  again.reset();
  EXPECT_FALSE(::IsWindow(made));
  EXPECT_TRUE(::IsWindow(callers.get()));
}

TEST(CenterColors, ColorToARGBSwapsRedAndBlueAndIsOpaque) {
  struct Case {
    TColor color;
    std::uint32_t argb;
  };
  const Case cases[] = {{0x0000FF, 0xFFFF0000}, {0x00FF00, 0xFF00FF00}, {0xFF0000, 0xFF0000FF},
                        {0x123456, 0xFF563412}, {0, 0xFF000000}};
  for (const Case& c : cases) EXPECT_EQ(ColorToARGB(c.color), c.argb) << std::hex << c.color;
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(ColorToARGB(clWindow),
            0xFF000000u | (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window));
}

}  // namespace
}  // namespace cadrelle::center

// Menus made from the descriptions actions give, read back from their Win32 handles, and an
// action's context menu as the user chooses from it.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_structure.h"
#include "hookengine/framework/menu_text.h"
#include "hookengine/tests/test_parts.h"
#include "support/menus/popup_menu.h"
#include "support/tests/helpers/pump.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

struct Entry {
  UINT type = 0;
  UINT state = 0;
  HMENU subMenu = nullptr;
  UINT id = 0;
  std::wstring text;
};

Entry ReadEntry(HMENU menu, int position) {
  wchar_t text[128] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_ID | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 127;
  Entry entry;
  if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return entry;
  entry.type = info.fType;
  entry.state = info.fState;
  entry.subMenu = info.hSubMenu;
  entry.id = info.wID;
  entry.text = text;
  return entry;
}

struct Click {
  std::wstring name;
  std::intptr_t tag;
};

TEST(MenuStructure, ItemsFromTheDescriptionReachTheHandle) {
  std::vector<Click> clicks;
  auto onClick = [&](TComponent& sender) {
    auto& item = dynamic_cast<TMenuItem&>(sender);
    clicks.push_back(Click{item.Name(), item.Tag()});
  };
  const std::string text =
      MenuItemPair("\\name=Plain\\type=separator\\Caption=Not a line") +
      MenuItemPair(MakeSeparatorText("Line")) +
      MenuItemPair(MakeMenuItemText("Hex", "A\\B={x}", false, true, true)) +
      MenuItemPair("\\name=Img\\Caption=Img\\image_index=x\\type=menubarbreak") +
      MenuItemPair(MakeSubmenuText("Sub", "Sub", MenuItemPair("\\name=Inner\\Caption=Inner\\image_index=2"))) +
      "\\other={ignored}";
  ComponentPtr<TPopupMenu> popup = MakeComponent<TPopupMenu>(nullptr);
  FillMenuFromStructure(popup->Items(), text, onClick, 2);
  FillMenuFromStructure(nullptr, text, onClick, 2);  // nothing to fill
  FillMenuFromStructure(popup->Items(), "", onClick, 2);

  TMenuItem* root = popup->Items();
  ASSERT_EQ(root->Count(), 5);
  const HMENU menu = popup->Handle();
  ASSERT_EQ(::GetMenuItemCount(menu), 5);
  const Entry plain = ReadEntry(menu, 0);
  EXPECT_EQ(plain.text, L"Not a line");  // a later caption undoes the separator
  EXPECT_EQ(plain.type & MFT_SEPARATOR, 0u);
  EXPECT_NE(ReadEntry(menu, 1).type & MFT_SEPARATOR, 0u);
  const Entry hex = ReadEntry(menu, 2);
  EXPECT_EQ(hex.text, L"A\\B={x}");
  EXPECT_NE(hex.state & MFS_CHECKED, 0u);
  EXPECT_NE(hex.state & MFS_DISABLED, 0u);
  const Entry img = ReadEntry(menu, 3);
  EXPECT_NE(img.type & MFT_MENUBARBREAK, 0u);
  EXPECT_EQ(root->Items(3)->ImageIndex(), -1);
  EXPECT_EQ(root->Items(4)->Items(0)->ImageIndex(), 2);
  const Entry sub = ReadEntry(menu, 4);
  ASSERT_TRUE(sub.subMenu);
  EXPECT_EQ(sub.text, L"Sub");
  const Entry inner = ReadEntry(sub.subMenu, 0);
  EXPECT_EQ(inner.text, L"Inner");

  // Clicks report the item's name and the tag; a sub-menu clicks through its items only.
  ASSERT_TRUE(popup->DispatchCommand(static_cast<std::uint16_t>(inner.id)));
  ASSERT_TRUE(popup->DispatchCommand(static_cast<std::uint16_t>(plain.id)));
  root->Items(4)->Click();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].name, L"Inner");
  EXPECT_EQ(clicks[1].name, L"Plain");
  EXPECT_EQ(clicks[0].tag, 2);
}

// The colour of one pixel of an image drawn onto white.
COLORREF ImagePixel(HIMAGELIST list, int index, int x, int y) {
  win::WindowDc screen(nullptr);
  win::MemoryDc dc(::CreateCompatibleDC(screen.get()));
  win::Bitmap bitmap(::CreateCompatibleBitmap(screen.get(), 16, 16));
  win::SelectObjectScope selected(dc.get(), bitmap.get());
  RECT all{0, 0, 16, 16};
  ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::ImageList_Draw(list, index, dc.get(), 0, 0, ILD_NORMAL);
  return ::GetPixel(dc.get(), x, y);
}

TEST(MenuStructure, BitmapsAndImageListsComeFromTheLibrarysResources) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  ComponentPtr<TPopupMenu> popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* root = popup->Items();
  // The mask colour counts for the strips after it only.
  FillMenuFromStructure(root,
                        "\\image_list={\\res_name=TEST_STRIP\\mask_color=16711935\\width=x\\res_name=TEST_STRIP"
                        "\\res_name=NOSUCHBITMAP}"
                        "\\item={\\name=Pic\\Caption=Pic\\res_name=TEST_STRIP}\\item={\\name=None\\res_name=NOSUCH}",
                        nullptr, 0);
  TCustomImageList* list = root->SubMenuImages();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 8);
  EXPECT_EQ(ImagePixel(list->Handle(), 0, 0, 0), kMagenta);
  EXPECT_EQ(ImagePixel(list->Handle(), 4, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ImagePixel(list->Handle(), 4, 8, 8), RGB(255, 0, 0));
  ASSERT_EQ(root->Count(), 2);
  EXPECT_TRUE(root->Items(0)->HasBitmap());
  EXPECT_EQ(root->Items(0)->Bitmap().Width(), 64);
  EXPECT_FALSE(root->Items(1)->HasBitmap());

  // A second list replaces the first, which goes.
  FillMenuFromStructure(root, "\\image_list={\\width=32\\height=16\\res_name=TEST_STRIP}", nullptr, 0);
  ASSERT_NE(root->SubMenuImages(), list);
  EXPECT_EQ(root->SubMenuImages()->Count(), 2);
  EXPECT_EQ(root->ComponentCount(), 1);
}

// While an action's menu tracks, a timer of the test's thread picks the second entry and
// closes the menu, as a click would: the command arrives at the service window afterwards.
HWND g_commandWindow = nullptr;

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK ChooseSecondEntry(HWND, UINT, UINT_PTR id, DWORD) {
  // The menu window of this thread (other programs may show menus at the same time).
  HWND menuWindow = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindMenuWindow, reinterpret_cast<LPARAM>(&menuWindow));
  if (!menuWindow) return;
  auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  if (!menu) return;
  ::KillTimer(nullptr, id);
  const UINT chosen = ::GetMenuItemID(menu, 1);
  ::EndMenu();
  ::PostMessageW(g_commandWindow, WM_COMMAND, chosen, 0);
}

// The user chooses the second entry of an action's caption-button menu: the command runs for
// the agent that opened it.
TEST(MenuStructure, AChosenContextMenuItemRunsTheActionsCommand) {
  test::RegisterTestParts();
  test::PartJournal journal;
  test::SetJournal(&journal);
  RefPtr<test::TestExtender> extender = CreateObjectOfClassAs<test::TestExtender>(
      "action=TESTACTION{name=Act\\popup=1\\menu={" + MenuItemPair(MakeMenuItemText("A", "First", true, false, true)) +
          MenuItemPair(MakeMenuItemText("B", "Second", true, false, true)) +
          "}}\\trigger=TESTTRIGGER{name=T\\agent={name=G\\action_name=Act\\action_kind=show_ui}}",
      "TESTEXTENDER");
  ASSERT_TRUE(extender);
  extender->Build();

  g_commandWindow = extender->GetServiceWnd();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ChooseSecondEntry);
  journal.calls.clear();
  extender->Trigger<ITrigger>("T")->ExecuteActions();
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(testing::PumpUntil([&] { return journal.calls.size() >= 5; }))
      << (journal.calls.empty() ? "" : journal.calls.back());
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"run G", "menu Act", "command Act.B", "apply Act.B", "update G"}));
  extender->TearDown();
  test::SetJournal(nullptr);
}

}  // namespace
}  // namespace cadrelle::hook

// The menu manager and the unhide plug-in's menus in one process, with the real plug-ins under
// the stand-in application (whose menus are built by the center's handler): items and their
// owners, images, hot-key texts, the merged center menu and the unhide menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "center/core/center_menu_build.h"
#include "center/plugins/menu_manager_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/tests/helpers/menu_description.h"
#include "center/tests/plugin_app_fixture.h"
#include "center/tests/plugin_test_app.h"
#include "support/graphics/image_list.h"
#include "support/keys/shortcut_text.h"
#include "support/menus/popup_menu.h"
#include "support/tests/menu_test_support.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::TPluginTestApp;

std::string HotKeys(const char* listEnabled, const char* itemEnabled, const char* hotkey) {
  return std::string(R"(<HotKeys type="object" Enabled=")") + listEnabled + R"(">
      <ShowUnhideMenu type="object" Enabled=")" + itemEnabled + R"(" hotkey=")" + hotkey + R"("/>
      <ToggleCenter type="object" Enabled="0" hotkey="Ctrl+Alt+109"/>
    </HotKeys>)";
}

std::string Document(const std::string& hotkeys = HotKeys("-1", "-1", "Win+72")) {
  return testing::PluginDocument(R"(<EventLogger type="object"><Enabled type="object" ParamValue="0"/></EventLogger>)",
                                 {"WindowRegistry", "MenuManager", "UnhideWindow"}, hotkeys);
}

// An owner that adds the items it is given, each with its own command.
class ListOwner : public RefCounted<ICCMenuOwner> {
 public:
  explicit ListOwner(std::vector<std::wstring> captions, bool withImage = false)
      : captions_(std::move(captions)), withImage_(withImage) {}
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    builds.push_back(kind);
    int command = 100;
    for (const std::wstring& caption : captions_) {
      TMenuItem* item = manager->AddItem(parent, caption, command++, this);
      if (withImage_ && item) manager->SetItemImage(item, ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
    }
    return !captions_.empty();
  }
  void ExecuteCommand(int kind, int extra, int command) override {
    executed.push_back(std::to_string(kind) + " " + std::to_string(extra) + " " + std::to_string(command));
  }
  std::vector<int> builds;
  std::vector<std::string> executed;

 private:
  std::vector<std::wstring> captions_;
  bool withImage_;
};

win::Window MakeWindow(const wchar_t* caption) {
  return win::Window(
      ::CreateWindowExW(0, L"STATIC", caption, WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr));
}

std::string Hidden(HWND window, const std::string& mode, const std::wstring& caption) {
  std::string wide(reinterpret_cast<const char*>(caption.data()), caption.size() * sizeof(wchar_t));
  return PackValues({PackedHandle(window), mode, wide});
}

class MenuManager : public testing::PluginAppTest {
 protected:
  static void SetUpTestSuite() { UseCenterMenuBuild(); }
  void SetUp() override { Load(Document()); }
  RefPtr<TMenuManagerPlugin> Manager() { return app_->FindByPath("plugins/MenuManager").Query<TMenuManagerPlugin>(); }
  RefPtr<TWindowRegistryPlugin> Registry() {
    return app_->FindByPath("plugins/WindowRegistry").Query<TWindowRegistryPlugin>();
  }
  RefPtr<TUnhideWindowPlugin> Unhide() { return app_->FindByPath("plugins/UnhideWindow").Query<TUnhideWindowPlugin>(); }
  // A window of this process that the registry knows, reported hidden.
  void ReportHidden(HWND window, const std::string& mode, const std::wstring& caption) {
    Registry()->GetWindowItem(window);
    RequestContext context;
    context.senderProcessId = ::GetCurrentProcessId();
    context.verified = true;
    std::string result;
    EXPECT_EQ(Unhide()->Notify(kUnhideWindowHidden, Hidden(window, mode, caption), result, context), 1);
  }
  TMenuItem* Root() { return Manager()->CurrentMenu()->Items(); }
};

TEST_F(MenuManager, ItemsShowAmpersandsAndClicksGoBackToTheirOwner) {
  const auto owner = MakeRef<ListOwner>(std::vector<std::wstring>{L"A&B", L"Plain"});
  const HMENU menu = Manager()->BuildMenu(owner.get(), kTrayMenuKind, false, 7);
  ASSERT_TRUE(menu);
  // The ampersand shows as such: no accelerator letter.
  EXPECT_EQ(test::EntryTexts(menu), L"A&&B|Plain");
  EXPECT_EQ(owner->builds, std::vector<int>{kTrayMenuKind});

  const UINT plain = Root()->Items(1)->Command();
  Manager()->ExecuteMenuCommand(static_cast<int>(plain));
  Manager()->ExecuteMenuCommand(static_cast<int>(plain) + 300);  // no such item
  Manager()->ExecuteMenuCommand(0);
  EXPECT_EQ(owner->executed, std::vector<std::string>{"0 7 101"});

  // Once the manager let its owners go, a click reaches nobody.
  app_->DetachTree();
  Manager()->ExecuteMenuCommand(static_cast<int>(plain));
  EXPECT_EQ(owner->executed.size(), 1u);
}

TEST_F(MenuManager, AnOwnerThatAddsNothingGivesNoMenu) {
  const auto silent = MakeRef<ListOwner>(std::vector<std::wstring>{});
  EXPECT_EQ(Manager()->BuildMenu(silent.get(), kTrayMenuKind, true, 0), nullptr);
  EXPECT_EQ(Manager()->CurrentMenu(), nullptr);
  EXPECT_EQ(Manager()->BuildMenu(nullptr, kTrayMenuKind, true, 0), nullptr);
  // Shown, it builds nothing and shows nothing (returns at once).
  Manager()->ShowPopupMenu(10, 10, silent.get(), kTrayMenuKind, 0, nullptr, false);
  EXPECT_EQ(Manager()->CurrentMenu(), nullptr);
  EXPECT_EQ(silent->builds.size(), 2u);
  Manager()->CancelMenu();  // no menu: nothing, no key pressed
}

TEST_F(MenuManager, ImagesOnlyInBuildsWithIcons) {
  const auto owner = MakeRef<ListOwner>(std::vector<std::wstring>{L"One", L"Two"}, true);
  ASSERT_TRUE(Manager()->BuildMenu(owner.get(), kMergedCenterMenuKind, false, 0));
  EXPECT_EQ(Manager()->CurrentMenu()->Images(), nullptr);
  EXPECT_EQ(Root()->Items(0)->ImageIndex(), -1);

  ASSERT_TRUE(Manager()->BuildMenu(owner.get(), kTrayMenuKind, true, 0));
  TCustomImageList* images = Manager()->CurrentMenu()->Images();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 2);
  EXPECT_EQ(Root()->Items(1)->ImageIndex(), 1);
  // The caller's icon stays the caller's: the list holds copies.
  EXPECT_TRUE(::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
}

TEST_F(MenuManager, HotKeyTextsOnlyForEnabledHotKeysOfEnabledLists) {
  struct Case {
    const char* name;
    std::string hotkeys;
    std::wstring shortcut;
  };
  const Case cases[] = {
      {"enabled", HotKeys("-1", "-1", "Win+72"), L"Win+H"},
      {"with Ctrl and Alt", HotKeys("-1", "-1", "Ctrl+Alt+85"), L"Ctrl+Alt+U"},
      {"a key of the numeric pad", HotKeys("-1", "-1", "Ctrl+Alt+109"), L"Ctrl+Alt+Num -"},
      {"a navigation key", HotKeys("-1", "-1", "Win+33"), L"Win+Page Up"},
      {"no key", HotKeys("-1", "-1", "0"), L""},
      {"the hot key disabled", HotKeys("-1", "0", "Win+72"), L""},
      {"the list disabled", HotKeys("0", "-1", "Win+72"), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Document(c.hotkeys));
    const auto owner = MakeRef<ListOwner>(std::vector<std::wstring>{L"Item"});
    ASSERT_TRUE(Manager()->BuildMenu(owner.get(), kTrayMenuKind, false, 0));
    TMenuItem* item = Root()->Items(0);
    Manager()->SetItemHotkeyText(item, "ShowUnhideMenu");
    EXPECT_EQ(item->ShortCut() ? ShortCutToText(item->ShortCut()) : L"", c.shortcut);
    Manager()->SetItemHotkeyText(item, "NoSuchHotKey");
    Manager()->SetItemHotkeyText(item, "ToggleCenter");  // disabled: the shortcut stays
    EXPECT_EQ(item->ShortCut() ? ShortCutToText(item->ShortCut()) : L"", c.shortcut);
  }
}

TEST_F(MenuManager, TheMergedCenterMenuRunsThroughTheOffsetAndHoldsNoUnhideItems) {
  win::Window hidden = MakeWindow(L"Hidden");
  ReportHidden(hidden.get(), "tray", L"Hidden");
  const auto group = MakeRef<ListOwner>(std::vector<std::wstring>{L"Console"});
  app_->AddMenuOwner(group);
  win::Menu target(::CreatePopupMenu());
  ::AppendMenuW(target.get(), MF_STRING, 1, L"Shell first");

  const int next = app_->Handler().MergeCenterMenu(target.get(), 1, 5000);
  ASSERT_GT(next, 0);
  // The owner's item (its closing separator is reduced away): no unhide items.
  EXPECT_EQ(test::EntryTexts(Manager()->CurrentMenu()->Handle()), L"Console");
  const UINT own = Root()->Items(0)->Command();
  ASSERT_GE(own, static_cast<UINT>(kFirstMenuCommand));
  const UINT merged = 5000 + own - kFirstMenuCommand;
  EXPECT_EQ(::GetMenuItemID(target.get(), 2), merged);
  EXPECT_EQ(test::ReadEntry(target.get(), 2).text, L"Console");
  app_->Handler().ExecuteMenuCommand(static_cast<int>(merged) - 5000);
  EXPECT_EQ(group->executed, std::vector<std::string>{"1 0 100"});

  // Suspended: nothing is merged.
  app_->SetRunning(false);
  EXPECT_EQ(app_->Handler().MergeCenterMenu(target.get(), 1, 5000), 0);
  app_->RemoveMenuOwner(group.get());
}

TEST_F(MenuManager, TheUnhideMenuListsTrayThenEdgeWindows) {
  win::Window tray = MakeWindow(L"Tray window"), edge = MakeWindow(L"Edge window"), plain = MakeWindow(L"Shown");
  Registry()->GetWindowItem(plain.get());
  const std::wstring wide = L"\x0416\x0443\x043A & \x65E5\x672C";  // outside the Western code page
  ReportHidden(edge.get(), "edge", wide);
  ReportHidden(tray.get(), "tray", L"Tray window");
  ReportHidden(tray.get(), "tray", L"Tray & window");  // a second report overwrites the first
  EXPECT_EQ(Registry()->Snapshot().size(), 3u);

  // The hot key's menu: the items at the top level.
  const auto unhide = Unhide();
  ASSERT_TRUE(Manager()->BuildMenu(unhide.get(), kUnhideMenuKind, true, 1009));
  // Captions are held with their ampersands doubled (shown as one).
  const std::wstring wideHeld = L"\x0416\x0443\x043A && \x65E5\x672C";
  EXPECT_EQ(cadrelle::testing::DescribeMenuItems(*Root()), L"Unhide all|-|Tray && window|-|" + wideHeld + L" [wide]");
  // Each window item shows the window's icon.
  EXPECT_EQ(Manager()->CurrentMenu()->Images()->Count(), 2);

  // In the notification-area menu: an "Unhide" sub-menu with the hot key's text.
  ASSERT_TRUE(Manager()->BuildMenu(app_.get(), kTrayMenuKind, true, 0));
  const std::wstring menu = cadrelle::testing::DescribeMenuItems(*Root());
  EXPECT_NE(menu.find(L"|Unhide <Win+H>{Unhide all|-|Tray && window|-|" + wideHeld + L" [wide]}|-|"), std::wstring::npos)
      << menu;

  // A chosen window is shown; "Unhide all" shows every hidden one.
  ::ShowWindow(tray.get(), SW_HIDE);
  ::ShowWindow(edge.get(), SW_HIDE);
  unhide->ExecuteCommand(kUnhideMenuKind, 1009, static_cast<int>(PackedHandle(tray.get())));
  EXPECT_TRUE(::IsWindowVisible(tray.get()));
  EXPECT_FALSE(::IsWindowVisible(edge.get()));
  // A window the registry has no hidden record of is left alone.
  unhide->ExecuteCommand(kUnhideMenuKind, 1009, static_cast<int>(PackedHandle(plain.get())));
  EXPECT_FALSE(::IsWindowVisible(plain.get()));
  ::ShowWindow(tray.get(), SW_HIDE);
  unhide->ExecuteCommand(kUnhideMenuKind, 1009, kUnhideAllCommand);
  EXPECT_TRUE(::IsWindowVisible(tray.get()));
  EXPECT_TRUE(::IsWindowVisible(edge.get()));

  // Restored (17) and gone windows leave the menu; with none left both entries are off.
  RequestContext context;
  context.senderProcessId = ::GetCurrentProcessId();
  context.verified = true;
  std::string result;
  unhide->Notify(kUnhideWindowRestored, PackValues({PackedHandle(tray.get())}), result, context);
  edge.reset();
  Registry()->Collection()->Collect();
  ASSERT_TRUE(Manager()->BuildMenu(app_.get(), kTrayMenuKind, true, 0));
  EXPECT_NE(cadrelle::testing::DescribeMenuItems(*Root()).find(L"|Unhide(off) <Win+H>{Unhide all(off)|-}|"), std::wstring::npos)
      << cadrelle::testing::DescribeMenuItems(*Root());

  // Not running: no unhide items at all.
  app_->SetRunning(false);
  EXPECT_FALSE(unhide->BuildMenu(kTrayMenuKind, 0, Manager().get(), Root()));
}

}  // namespace
}  // namespace cadrelle::center

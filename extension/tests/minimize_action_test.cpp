// The minimize action and its notification-area calls in this process, on windows of the test
// program extended as the rule dispatcher extends them: the notification record of this build,
// the thread's disabled windows, hiding without an icon, the menus and their commands, the
// screen-edge icon's registry values, the windows the action leaves alone, and the edge icon's
// sizes and its OLE set-up on threads with and without COM. (Icons in the
// taskbar are tested in extension_tray_tests, in a desktop with Wine's taskbar.)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "extension/actions/alt_minimize_action.h"
#include "extension/actions/thread_windows.h"
#include "extension/extender/window_extender.h"
#include "extension/icons/edge_icon.h"
#include "extension/icons/notify_icon.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
#include "foundation/base/registry_routines.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_structure.h"
#include "hookengine/messages/library_messages.h"
#include "support/menus/popup_menu.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

TEST(NotifyIconData, CarriesTheRecordSizeAndTheTipLengthOfThisBuild) {
  const std::wstring longTip(200, L'x');
  const NOTIFYICONDATAW record = MakeNotifyIconData(nullptr, 7, NIF_TIP | NIF_ICON, WM_APP, nullptr, longTip);
  EXPECT_EQ(record.cbSize, CADRELLE_BITS == 64 ? 976u : 152u);
  EXPECT_EQ(record.uID, 7u);
  EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_TIP | NIF_ICON));
  EXPECT_EQ(std::wstring(record.szTip), std::wstring(CADRELLE_BITS == 64 ? 127 : 63, L'x'));
  EXPECT_EQ(std::wstring(MakeNotifyIconData(nullptr, 1, 0, 0, nullptr, L"short").szTip), L"short");
}

// --- The thread's disabled windows ---

std::vector<std::pair<HWND, bool>> g_shows;  // WM_SHOWWINDOW in order

LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) g_shows.emplace_back(window, wParam != 0);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A class of the test's own, registered on first use.
void RegisterOwnClass(const wchar_t* className, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  ::RegisterClassW(&wc);
}

// An overlapped window of such a class.
win::Window OwnClassWindow(const wchar_t* className, WNDPROC proc, const wchar_t* caption) {
  RegisterOwnClass(className, proc);
  return win::Window(::CreateWindowExW(0, className, caption, WS_OVERLAPPEDWINDOW, 80, 80, 200, 150, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr));
}

win::Window MakeWindow(const wchar_t* className, bool visible, bool enabled) {
  RegisterOwnClass(className, &NotingProc);
  win::Window window(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, className, L"", WS_POPUP, 0, 0, 10, 10,
                                       nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (visible) ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  ::EnableWindow(window.get(), enabled);
  return window;
}

TEST(ThreadWindows, TheDisabledWindowsOfTheThreadGoAndComeBackLastFirst) {
  RegisterLibraryMessages();
  win::Window modal = MakeWindow(L"CadrelleModalWindow", true, true);
  win::Window first = MakeWindow(L"CadrelleOwnerWindow", true, false);
  win::Window second = MakeWindow(L"CadrelleOwnerWindow", true, false);
  win::Window enabled = MakeWindow(L"CadrelleOwnerWindow", true, true);
  win::Window hidden = MakeWindow(L"CadrelleOwnerWindow", false, false);
  win::Window application = MakeWindow(L"TApplication", true, false);
  g_shows.clear();
  ShowThreadWindows(modal.get(), SW_HIDE);
  ASSERT_EQ(g_shows.size(), 2u);
  for (HWND w : {first.get(), second.get()}) {
    EXPECT_FALSE(::IsWindowVisible(w));
    EXPECT_TRUE(::GetPropW(w, kWasWindowVisibleProperty));
  }
  for (HWND w : {modal.get(), enabled.get(), application.get()}) EXPECT_TRUE(::IsWindowVisible(w));
  EXPECT_FALSE(::IsWindowVisible(hidden.get()));
  const std::vector<std::pair<HWND, bool>> hides = std::exchange(g_shows, {});

  ShowThreadWindows(modal.get(), SW_SHOWNA);
  ASSERT_EQ(g_shows.size(), 2u);
  EXPECT_EQ(g_shows[0], std::make_pair(hides[1].first, true));
  EXPECT_EQ(g_shows[1], std::make_pair(hides[0].first, true));
  for (HWND w : {first.get(), second.get()}) {
    EXPECT_TRUE(::IsWindowVisible(w));
    EXPECT_FALSE(::GetPropW(w, kWasWindowVisibleProperty));
  }
  // Nothing marked: nothing to show.
  g_shows.clear();
  ShowThreadWindows(modal.get(), SW_SHOWNA);
  EXPECT_TRUE(g_shows.empty());
}

// --- The action on an extended window of this process ---

using probe::StandInOwner;

// The texts of the action's localized parameters, as the center packs them.
std::string LocalizedParams() {
  return Hex(PackValues({"AMA_ToTray", "To the tray", "AMA_OnScreen", "To the edge", "AMA_SystemSubMenu",
                         "Minimizing", "CV_Opaque", "opaque", "AMA_RestoreWindow_Caption", "Restore"}));
}

class MinimizeAction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
  }
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleMinimizedWindow";
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(0, wc.lpszClassName, L"Minimized", WS_OVERLAPPEDWINDOW, 60, 60, 200, 150, nullptr,
                                    nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(window_);
    ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
    ruleName_ = "MinimizeActionTest" + std::to_string(::GetCurrentProcessId());
  }
  void TearDown() override {
    Release();
    // A shown window's end waits for a window manager under Xvfb.
    ::ShowWindow(window_.get(), SW_HIDE);
    window_.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kRegistryRoot) + L"\\WindowRules\\" + AnsiToWide(ruleName_)).c_str());
  }
  // The window extended with the action made from its parameters; nullptr when it is missing.
  TEAAltMinimizeAction* Extend(const std::string& actionParams, HWND window = nullptr) {
    const std::string text = "\\window_rule_name=" + Hex(ruleName_) +
                             "\\action=ALTMINIMIZEACTION{\\name=AltMinimize\\localized_params=" + LocalizedParams() +
                             actionParams + "}";
    const RefPtr<IWindowExtender> extender = owner_->Extend(text, window ? window : window_.get());
    if (!extender) return nullptr;
    RefPtr<IAction> action = extender.Query<TWindowExtender>()->GetActions()->GetItems(ItemIndex("AltMinimize"));
    return dynamic_cast<TEAAltMinimizeAction*>(action.get());
  }
  void Release() { owner_->CloseAll(); }
  std::wstring RuleKey() const { return std::wstring(kRegistryRoot) + L"\\WindowRules\\" + AnsiToWide(ruleName_); }

  RefPtr<StandInOwner> owner_ = MakeRef<StandInOwner>();
  win::Window window_;
  std::string ruleName_;
};

// The item of that name anywhere below the menu item.
TMenuItem* FindNamed(TMenuItem* item, const wchar_t* name) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    if (child->Name() == name) return child;
    if (TMenuItem* found = FindNamed(child, name)) return found;
  }
  return nullptr;
}

TEST_F(MinimizeAction, WithoutAnAgentOrAnIconTheWindowIsHiddenAndComesBack) {
  // The user switched the notification icon off: it stays off.
  TEAAltMinimizeAction* action = Extend("\\tray_icon_mode=nothing");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->ExecuteOperation(kAltMinimizeOn, nullptr));
  EXPECT_TRUE(action->IsIconic());
  EXPECT_FALSE(::IsWindowVisible(window_.get()));
  EXPECT_TRUE(::IsIconic(window_.get()));
  EXPECT_FALSE(action->TrayIcon().IconShown());
  // The program shows its window: the hidden state ends.
  ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  EXPECT_FALSE(action->IsIconic());

  EXPECT_TRUE(action->ExecuteOperation(kAltMinimizeOn, nullptr));
  EXPECT_FALSE(::IsWindowVisible(window_.get()));
  // Letting the window go brings it back first.
  Release();
  EXPECT_TRUE(::IsWindowVisible(window_.get()));
  EXPECT_FALSE(::IsIconic(window_.get()));
}

TEST_F(MinimizeAction, PreventRestoreKeepsTheProgramFromShowingItsHiddenWindow) {
  TEAAltMinimizeAction* action = Extend("\\tray_icon_mode=nothing\\prevent_restore=-1");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->ExecuteOperation(kAltMinimizeOn, nullptr));
  ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  EXPECT_FALSE(::IsWindowVisible(window_.get()));
  EXPECT_TRUE(action->IsIconic());
  // After a display change the action itself still brings the window back.
  ::SendMessageW(window_.get(), WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
  action->IconicModeOff();
  EXPECT_TRUE(::IsWindowVisible(window_.get()));
}

// A window that shows itself while it handles a display change, in one of two ways; whether it
// tried.
enum class ShowsItself { ByShowWindow, BySetWindowPos };
ShowsItself g_showsItself = ShowsItself::ByShowWindow;
bool g_triedToShow = false;
LRESULT CALLBACK ShowsOnDisplayChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DISPLAYCHANGE) return ::DefWindowProcW(window, message, wParam, lParam);
  if (g_showsItself == ShowsItself::ByShowWindow)
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
  else
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  g_triedToShow = true;
  return 0;
}

TEST_F(MinimizeAction, AHiddenWindowCannotShowItselfWhileItHandlesADisplayChange) {
  for (const ShowsItself way : {ShowsItself::ByShowWindow, ShowsItself::BySetWindowPos}) {
    const char* name = way == ShowsItself::ByShowWindow ? "ShowWindow" : "SetWindowPos";
    win::Window window = OwnClassWindow(L"CadrelleShowsOnDisplayChange", &ShowsOnDisplayChange, L"Display");
    ASSERT_TRUE(window);
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TEAAltMinimizeAction* action = Extend("\\tray_icon_mode=nothing", window.get());
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->ExecuteOperation(kAltMinimizeOn, nullptr));
    ASSERT_FALSE(::IsWindowVisible(window.get()));
    g_showsItself = way;
    g_triedToShow = false;
    ::SendMessageW(window.get(), WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
    ASSERT_TRUE(g_triedToShow);
    EXPECT_FALSE(::IsWindowVisible(window.get())) << name;
    EXPECT_TRUE(action->IsIconic()) << name;
    // Once the display change is over the program shows its window again: the hidden state ends.
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(::IsWindowVisible(window.get())) << name;
    EXPECT_FALSE(action->IsIconic()) << name;
    Release();
    ::ShowWindow(window.get(), SW_HIDE);
  }
}

TEST_F(MinimizeAction, TheMenusShowTheSettingsThatTheirCommandsChange) {
  TEAAltMinimizeAction* action = Extend("\\tray_icon_mode=nothing\\prevent_restore=-1\\keep_icon_on_top=0");
  ASSERT_TRUE(action);
  const RefPtr<IAgent> agent = MakeMessageAgent(nullptr, "\\name=Button\\minimize_mode=tray");
  ASSERT_TRUE(agent);
  auto checked = [&](TMenuKind kind, const wchar_t* name) {
    ComponentPtr<TPopupMenu> menu = MakeComponent<TPopupMenu>(nullptr);
    FillMenuFromStructure(menu->Items(), action->GetMenuStructure(kind, agent), nullptr, 0);
    TMenuItem* item = FindNamed(menu->Items(), name);
    return item ? (item->Checked() ? "checked" : "unchecked") : "absent";
  };
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"tray"), "checked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"edge"), "unchecked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"prevent"), "checked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"nothing"), "checked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"toggle"), "unchecked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"keep_icon_on_top"), "unchecked");
  EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, L"AltMinimizeAction_SetTransparent_0"), "checked");
  EXPECT_STREQ(checked(TMenuKind::mkOptions, L"prevent"), "checked");

  struct Case {
    const char* command;
    const wchar_t* item;
    const char* state;
  } cases[] = {
      {"prevent", L"prevent", "unchecked"},
      {"toggle", L"toggle", "checked"},
      {"nothing", L"toggle", "unchecked"},
      {"keep_icon_on_top", L"keep_icon_on_top", "checked"},
      {"AltMinimizeAction_SetTransparent_30", L"AltMinimizeAction_SetTransparent_30", "checked"},
      {"AltMinimizeAction_SetTransparent_3x", L"AltMinimizeAction_SetTransparent_90", "checked"},
      {"disable", L"disable", "checked"},
      {"disable", L"disable", "unchecked"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(action->ExecuteMenuCommand(c.command, agent, TMenuKind::mkCaptionButton)) << c.command;
    EXPECT_STREQ(checked(TMenuKind::mkCaptionButton, c.item), c.state) << c.command;
  }
  EXPECT_FALSE(action->PreventRestore());
  EXPECT_TRUE(action->TrayIcon().NoTrayIcon());
  EXPECT_FALSE(action->ExecuteMenuCommand("unknown", agent, TMenuKind::mkCaptionButton));

  // The window-menu item: named by the mode, with the operation's hot key after a tab.
  RefPtr<IOperation> on = action->GetOperations()->GetItems(ItemIndex(kAltMinimizeOn));
  ASSERT_TRUE(on);
  on->SetHotKeyInfo(0x20000 | 'M');  // Ctrl+M
  ComponentPtr<TPopupMenu> menu = MakeComponent<TPopupMenu>(nullptr);
  FillMenuFromStructure(menu->Items(), action->GetMenuStructure(TMenuKind::mkNormal, agent), nullptr, 0);
  ASSERT_EQ(menu->Items()->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(0)->Name(), L"tray");
  EXPECT_EQ(menu->Items()->Items(0)->Caption().substr(0, 12), L"To the tray\t");
  ComponentPtr<TPopupMenu> options = MakeComponent<TPopupMenu>(nullptr);
  FillMenuFromStructure(options->Items(), action->GetMenuStructure(TMenuKind::mkOptions, agent), nullptr, 0);
  ASSERT_EQ(options->Items()->Count(), 1);
  EXPECT_EQ(options->Items()->Items(0)->Caption(), L"Minimizing");
  // The menu command hides the window through the agent's mode.
  EXPECT_TRUE(action->ExecuteMenuCommand("tray", agent, TMenuKind::mkOptions));
  EXPECT_TRUE(action->IsIconic());
  action->IconicModeOff();
}

TEST_F(MinimizeAction, TheScreenEdgeIconsPlaceAndTransparencyStayWithTheRule) {
  TEAAltMinimizeAction* action = Extend("\\tray_icon_mode=nothing");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->EdgeIcon().Left(), kNoIconPosition);
  EXPECT_EQ(action->EdgeIcon().Transparency(), 0);
  // Nothing to keep: nothing written.
  Release();
  std::wstring text;
  EXPECT_FALSE(RegistryReadString(HKEY_CURRENT_USER, RuleKey(), L"MinToEdge_IconWndTransparency", text));

  action = Extend("\\tray_icon_mode=nothing");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->ExecuteMenuCommand("AltMinimizeAction_SetTransparent_40", nullptr, TMenuKind::mkCaptionButton));
  Release();
  EXPECT_TRUE(RegistryReadString(HKEY_CURRENT_USER, RuleKey(), L"MinToEdge_IconWndTransparency", text));
  EXPECT_EQ(text, L"40");
  EXPECT_FALSE(RegistryReadString(HKEY_CURRENT_USER, RuleKey(), L"MinToEdge_IconWndLeft", text));

  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, RuleKey(), L"MinToEdge_IconWndLeft", L"-12"));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, RuleKey(), L"MinToEdge_IconWndTop", L"3x"));
  action = Extend("\\tray_icon_mode=nothing");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->EdgeIcon().Left(), -12);
  EXPECT_EQ(action->EdgeIcon().Top(), kNoIconPosition);
  EXPECT_EQ(action->EdgeIcon().Transparency(), 40);
}

TEST_F(MinimizeAction, AnExcelGridNeverGetsTheAction) {
  win::Window grid = OwnClassWindow(L"EXCEL7", ::DefWindowProcW, L"");
  TEAAltMinimizeAction* action = Extend("", grid.get());
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->IsAttached());
  Release();
}

// --- The screen-edge icon on its own ---

// An owner that only answers: no window of its own, a window rectangle, the stock icon.
class QuietOwner : public RefCounted<IIconOwner> {
 public:
  HWND MainWnd() override { return nullptr; }
  RECT MainWndRect() override { return RECT{60, 60, 260, 210}; }
  int MainWndState() override { return 0; }
  void IconicModeOn(std::string_view) override {}
  void IconicModeOff() override {}
  bool IsIconic() override { return true; }
  void PopupMenu(int, int, bool) override {}
  void LeftMouseClick(std::string_view, bool) override {}
  HICON GetIcon() override { return ::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)); }
  HICON GetLargeIcon() override { return ::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)); }
  void SaveParamsToRegistry() override {}
  void SetIconCaptured(bool) override {}
};

TEST(EdgeIconSettings, TheIconSizeFollowsTheLargeIconSettingAndTopmostReadsBack) {
  const RefPtr<TEdgeIcon> icon = MakeRef<TEdgeIcon>();
  EXPECT_TRUE(icon->UseLargeIcon());
  EXPECT_EQ(icon->Width(), ::GetSystemMetrics(SM_CXICON) + 6);
  EXPECT_EQ(icon->Left(), kEdgeIconNoPosition);
  icon->SetUseLargeIcon(false);
  EXPECT_EQ(icon->Width(), ::GetSystemMetrics(SM_CXSMICON) + 6);
  EXPECT_EQ(icon->Height(), ::GetSystemMetrics(SM_CYSMICON) + 6);
  EXPECT_EQ(icon->PreviewSizeFactor(), 1);
  icon->SetUseLargeIcon(true);
  EXPECT_EQ(icon->PreviewSizeFactor(), 2);
  icon->SetKeepIconOnTop(true);
  EXPECT_TRUE(icon->KeepIconOnTop());
  icon->SetKeepIconOnTop(false);
  EXPECT_FALSE(icon->KeepIconOnTop());
}

// An owner whose small and large icons differ in size and who counts the copies it hands out.
class CountingOwner : public QuietOwner {
 public:
  HICON GetIcon() override { return Copy(SM_CXSMICON); }
  HICON GetLargeIcon() override { return Copy(SM_CXICON); }
  int copies = 0;

 private:
  HICON Copy(int metric) {
    ++copies;
    const int size = ::GetSystemMetrics(metric);
    return static_cast<HICON>(::CopyImage(::LoadIconW(nullptr, IDI_APPLICATION), IMAGE_ICON, size, size, 0));
  }
};

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The icon is taken when it first shows, not at Init, in the size the large-icon setting
// chooses, and only once: showing it again takes no other copy.
TEST(EdgeIconSettings, TheFirstShowTakesTheIconTheSettingChoosesOnce) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "small");
    const RefPtr<TEdgeIcon> icon = MakeRef<TEdgeIcon>();
    icon->SetUseLargeIcon(large);
    const RefPtr<CountingOwner> owner = MakeRef<CountingOwner>();
    icon->Init(owner);
    EXPECT_EQ(icon->Icon(), nullptr);
    EXPECT_EQ(owner->copies, 0);
    for (int round = 1; round <= 2; ++round) {
      icon->Show();
      EXPECT_EQ(IconWidth(icon->Icon()), ::GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON)) << round;
      EXPECT_EQ(owner->copies, 1) << round;
      icon->Hide();
    }
    icon->Done();
  }
}

// A window that counts the times it is asked for each of its icons.
int g_iconAsks[3] = {};  // by ICON_SMALL, ICON_BIG, ICON_SMALL2
LRESULT CALLBACK CountingIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETICON && wParam <= ICON_SMALL2) ++g_iconAsks[wParam];
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HICON StockIconOfSize(int metric) {
  const int size = ::GetSystemMetrics(metric);
  return static_cast<HICON>(::CopyImage(::LoadIconW(nullptr, IDI_APPLICATION), IMAGE_ICON, size, size, 0));
}

// Attaching copies none of the window's icons: each is copied from the window when first asked
// for, and again after the window changed its icons.
TEST_F(MinimizeAction, TheWindowsIconsAreTakenFromTheWindowWhenFirstAskedFor) {
  struct Case {
    const char* name;
    WPARAM which;
    int metric;
    HICON (TEAAltMinimizeAction::*copy)();
  };
  const Case cases[] = {{"small", ICON_SMALL, SM_CXSMICON, &TEAAltMinimizeAction::GetIcon},
                        {"large", ICON_BIG, SM_CXICON, &TEAAltMinimizeAction::GetLargeIcon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::Window window = OwnClassWindow(L"CadrelleIconCountingWindow", &CountingIconProc, L"Icons");
    ASSERT_TRUE(window);
    win::Icon small(StockIconOfSize(SM_CXSMICON)), large(StockIconOfSize(SM_CXICON));
    ::SendMessageW(window.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    ::SendMessageW(window.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
    std::fill(std::begin(g_iconAsks), std::end(g_iconAsks), 0);
    TEAAltMinimizeAction* action = Extend("", window.get());
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->IsAttached());
    EXPECT_EQ(g_iconAsks[ICON_SMALL] + g_iconAsks[ICON_BIG] + g_iconAsks[ICON_SMALL2], 0);
    for (int round = 1; round <= 2; ++round) {
      win::Icon copy((action->*c.copy)());
      EXPECT_EQ(IconWidth(copy.get()), ::GetSystemMetrics(c.metric));
      EXPECT_EQ(g_iconAsks[c.which], 1) << round;
    }
    win::Icon other(StockIconOfSize(c.metric));
    ::SendMessageW(window.get(), WM_SETICON, c.which, reinterpret_cast<LPARAM>(other.get()));
    win::Icon copy((action->*c.copy)());
    EXPECT_EQ(IconWidth(copy.get()), ::GetSystemMetrics(c.metric));
    EXPECT_EQ(g_iconAsks[c.which], 2);
    Release();
  }
}

// What a thread's COM set-up is after an edge icon came and went on it, and whether the icon
// window took drops meanwhile.
struct OleOutcome {
  bool dropTarget = false;
  HRESULT laterMultithreaded = E_FAIL;  // CoInitializeEx(multithreaded) after the icon
};

OleOutcome IconOnThread(bool multithreadedBefore) {
  OleOutcome outcome;
  std::thread([&] {
    if (multithreadedBefore) ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      const RefPtr<TEdgeIcon> icon = MakeRef<TEdgeIcon>();
      icon->SetSaveIconPosition(true);
      icon->Init(MakeRef<QuietOwner>());
      icon->Show();
      if (icon->Window()) outcome.dropTarget = ::GetPropW(icon->Window(), L"OleDropTargetInterface") != nullptr;
      icon->Done();
    }
    outcome.laterMultithreaded = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(outcome.laterMultithreaded)) ::CoUninitialize();
    if (multithreadedBefore) ::CoUninitialize();
  }).join();
  return outcome;
}

TEST(EdgeIconOle, AThreadWithoutComGetsOleForTheIconAndLosesItAfterwards) {
  const OleOutcome outcome = IconOnThread(false);
  EXPECT_TRUE(outcome.dropTarget);
  EXPECT_EQ(outcome.laterMultithreaded, S_OK);
}

TEST(EdgeIconOle, AThreadInTheMultithreadedApartmentKeepsItAndTheIconTakesNoDrops) {
  const OleOutcome outcome = IconOnThread(true);
  EXPECT_FALSE(outcome.dropTarget);
  // Still initialised by the thread's own call: the icon undid nothing.
  EXPECT_EQ(outcome.laterMultithreaded, S_FALSE);
}

}  // namespace
}  // namespace cadrelle::hook

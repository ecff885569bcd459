// The window-menu and hot-key triggers, the rule-settings action and the taskbar, run-mode and
// minimize-message actions on windows of this process, extended as the rule dispatcher extends
// them. The system menu is this process's own, so the test reads it back from its handle; the
// menu's opening and closing and the chosen command are the messages the system sends. (The
// real menu opened with Alt+Space, and the parts in a hooked program, are tested in
// extension_tray_tests.)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "extension/actions/rule_settings_action.h"
#include "extension/actions/run_mode_action.h"
#include "extension/actions/send_minimize_message_action.h"
#include "extension/actions/taskbar_action.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
#include "extension/tests/helpers/probe_parts.h"
#include "extension/triggers/hotkeys_trigger.h"
#include "extension/triggers/window_menu_trigger.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_structure.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/tests/helpers/logging_client.h"
#include "support/keys/hotkeys.h"
#include "support/menus/command_ids.h"
#include "support/menus/popup_menu.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using Lines = std::vector<std::string>;

std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

constexpr wchar_t kWindowClass[] = L"CadrelleWindowPartsWindow";

std::map<std::pair<HWND, UINT>, int> g_seen;
// Grays every item of the system menu when it opens, as some programs do with items they did
// not add.
bool g_grayOnOpen = false;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_seen[{window, message}];
  if (message == WM_INITMENUPOPUP && g_grayOnOpen) {
    const auto menu = reinterpret_cast<HMENU>(wParam);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    return 0;
  }
  // The minimize command minimizes; nothing else of the system command is wanted here.
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The items of a menu: "-" for a separator, "[caption]" for a submenu, the caption otherwise,
// "(gray)" after a grayed item.
Lines MenuItems(HMENU menu) {
  Lines items;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    wchar_t text[128] = {};
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING | MIIM_ID;
    info.dwTypeData = text;
    info.cch = 127;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    std::string item = (info.fType & MFT_SEPARATOR) ? "-" : WideToAnsi(text);
    if (info.hSubMenu) item = "[" + item + "]";
    // Wine grays the system menu's separators; only items are told apart by it.
    if ((info.fState & MFS_GRAYED) && !(info.fType & MFT_SEPARATOR)) item += "(gray)";
    items.push_back(item);
  }
  return items;
}

// The command id of the item with that caption; 0 when absent.
UINT CommandOf(HMENU menu, const std::wstring& caption) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 127, MF_BYPOSITION);
    if (caption == text) return ::GetMenuItemID(menu, i);
  }
  return 0;
}

int FirstSeparator(const Lines& items) {
  const auto it = std::find(items.begin(), items.end(), "-");
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

Lines Inserted(Lines items, int position, const Lines& more) {
  items.insert(position < 0 ? items.end() : items.begin() + position, more.begin(), more.end());
  return items;
}

using probe::StandInOwner;

win::Window MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr, const wchar_t* className = kWindowClass) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  ::RegisterClassW(&wc);
  return win::Window(::CreateWindowExW(0, className, L"Parts", style, 60, 60, 220, 150, owner, nullptr, wc.hInstance,
                                       nullptr));
}

class WindowParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
  }
  void SetUp() override {
    probe::SetSink([this](const std::string& line) { lines_.push_back(line.substr(6)); });
    window_ = MakeWindow();
    ASSERT_TRUE(window_);
    ::ShowWindow(W(), SW_SHOWNOACTIVATE);
    g_seen.clear();
    g_grayOnOpen = false;
  }
  void TearDown() override {
    owner_->CloseAll();
    for (HWND w : windows_) ::ShowWindow(w, SW_HIDE);
    ::ShowWindow(W(), SW_HIDE);
    window_.reset();
    probe::SetSink(nullptr);
  }
  RefPtr<TWindowExtender> Extend(const std::string& text, HWND window = nullptr) {
    return owner_->Extend(text, window ? window : W()).Query<TWindowExtender>();
  }
  void Release(const RefPtr<TWindowExtender>& extender) { owner_->OnClose(RefPtr<IWindowExtender>(extender.get()), kUnregRecheck); }
  template <class T>
  T* Action(const RefPtr<TWindowExtender>& extender, const char* name) {
    RefPtr<IAction> action = extender ? extender->GetActions()->GetItems(ItemIndex(name)) : nullptr;
    return dynamic_cast<T*>(action.get());
  }
  HWND W() const { return window_.get(); }
  HMENU SystemMenu() const { return ::GetSystemMenu(W(), FALSE); }
  void OpenMenu() { ::SendMessageW(W(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(SystemMenu()), MAKELPARAM(0, TRUE)); }
  void CloseMenu() { ::SendMessageW(W(), WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(SystemMenu()), 0); }
  Lines TakeLines() { return std::exchange(lines_, {}); }
  Lines Applied() {
    Lines applied;
    for (const std::string& line : TakeLines())
      if (line.rfind("apply ", 0) == 0) applied.push_back(line.substr(6));
    return applied;
  }

  RefPtr<StandInOwner> owner_ = MakeRef<StandInOwner>();
  win::Window window_;
  std::vector<HWND> windows_;
  Lines lines_;
};

std::string ProbeAction(const std::string& name, const std::string& menu = "") {
  return "\\action=PROBEACTION{\\name=" + name + (menu.empty() ? "" : "\\menu=" + menu) + "}";
}
std::string MenuAgent(const std::string& name, const std::string& action) {
  return "\\agent={\\name=" + name + "\\action_name=" + action + "}";
}

// --- The window-menu trigger ---

TEST_F(WindowParts, TheWindowMenuShowsTheItemsInAgentOrderBeforeItsFirstSeparatorWhileItIsOpen) {
  const Lines before = MenuItems(SystemMenu());
  ASSERT_GE(FirstSeparator(before), 0);
  const RefPtr<TWindowExtender> extender =
      Extend(ProbeAction("A", "First") + ProbeAction("B", "Second") + ProbeAction("C") +
             "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("b", "B") + MenuAgent("c", "C") + MenuAgent("a", "A") +
             MenuAgent("x", "Missing") + "}");
  ASSERT_TRUE(extender);
  EXPECT_EQ(MenuItems(SystemMenu()), before);
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), Inserted(before, FirstSeparator(before), {"-", "Second", "First"}));
  const UINT first = CommandOf(SystemMenu(), L"First");
  ASSERT_NE(first, 0u);
  CloseMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), before);

  // The chosen item's command comes after the menu closed: the action runs, the window does
  // not see it.
  TakeLines();
  EXPECT_EQ(::SendMessageW(W(), WM_SYSCOMMAND, first, 0), 0);
  EXPECT_EQ((g_seen[{W(), WM_SYSCOMMAND}]), 0);
  EXPECT_EQ(TakeLines(), (Lines{"menu A probe_A", "apply A a"}));
  // A WM_COMMAND of that number is the program's own.
  ::SendMessageW(W(), WM_COMMAND, first, 0);
  EXPECT_EQ((g_seen[{W(), WM_COMMAND}]), 1);
  EXPECT_EQ(TakeLines(), Lines{});

  // Detaching while the menu is open takes the items out.
  OpenMenu();
  Release(extender);
  EXPECT_EQ(MenuItems(SystemMenu()), before);
  ::SendMessageW(W(), WM_SYSCOMMAND, first, 0);
  EXPECT_EQ((g_seen[{W(), WM_SYSCOMMAND}]), 1);
}

TEST_F(WindowParts, WithoutSeparatorsTheItemsGoAtTheEndAndWithoutDescriptionsNothingGoesIn) {
  HMENU menu = SystemMenu();
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i)
    if (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ::DeleteMenu(menu, i, MF_BYPOSITION);
  const Lines before = MenuItems(menu);
  // The options caption without an agent that gives options: no options submenu.
  const RefPtr<TWindowExtender> extender =
      Extend(ProbeAction("A", "Only") + "\\trigger=WINDOWMENUTRIGGER{\\name=WM\\Caption=" + Hex("Options") +
             MenuAgent("a", "A") + "}");
  ASSERT_TRUE(extender);
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), Inserted(before, -1, {"-", "Only"}));
  CloseMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), before);
  Release(extender);

  ASSERT_TRUE(Extend(ProbeAction("C") + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("c", "C") + "}"));
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), before);
}

TEST_F(WindowParts, TheOptionsSubmenuHoldsWhatTheActionsGiveForIt) {
  const Lines before = MenuItems(SystemMenu());
  const std::string localized = Hex(PackValues({"AMA_ToTray", "To the tray", "AMA_SystemSubMenu", "Minimizing"}));
  ASSERT_TRUE(Extend("\\action=ALTMINIMIZEACTION{\\name=M\\tray_icon_mode=nothing\\localized_params=" + localized +
                     "}\\trigger=WINDOWMENUTRIGGER{\\name=WM\\Caption=" + Hex("Options") + MenuAgent("m", "M") + "}"));
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), Inserted(before, FirstSeparator(before), {"-", "To the tray", "[Options]"}));
  CloseMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), before);
}

TEST_F(WindowParts, ItemsThatTheProgramGraysWhenTheMenuOpensAreEnabledAgain) {
  const Lines before = MenuItems(SystemMenu());
  ASSERT_TRUE(Extend(ProbeAction("A", "Mine") + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("a", "A") + "}"));
  g_grayOnOpen = true;
  OpenMenu();
  const Lines items = MenuItems(SystemMenu());
  const int position = FirstSeparator(before);
  ASSERT_EQ(items.size(), before.size() + 2);
  EXPECT_EQ(items[position + 1], "Mine");
  EXPECT_NE(items[0].find("(gray)"), std::string::npos);
}

TEST_F(WindowParts, NoItemTakesACommandIdThatTheSystemMenuHolds) {
  // The id the next item would get, held by an item of the program.
  const std::uint16_t taken = NewMenuCommandId();
  ReleaseMenuCommandId(taken);
  ASSERT_TRUE(::AppendMenuW(SystemMenu(), MF_STRING, taken, L"Own"));
  const Lines before = MenuItems(SystemMenu());
  ASSERT_TRUE(Extend(ProbeAction("A", "Mine") + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("a", "A") + "}"));
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), Inserted(before, FirstSeparator(before), {"-", "Mine"}));
  EXPECT_NE(CommandOf(SystemMenu(), L"Mine"), taken);
  CloseMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), before);
  // The program's item is still the program's.
  TakeLines();
  ::SendMessageW(W(), WM_SYSCOMMAND, taken, 0);
  EXPECT_EQ((g_seen[{W(), WM_SYSCOMMAND}]), 1);
  EXPECT_EQ(Applied(), Lines{});
}

TEST_F(WindowParts, AWindowWithoutSystemMenuGetsNoWindowMenuTrigger) {
  win::Window plain = MakeWindow(WS_POPUP);
  ASSERT_TRUE(plain);
  const RefPtr<TWindowExtender> extender =
      Extend(ProbeAction("A", "Mine") + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("a", "A") + "}", plain.get());
  ASSERT_TRUE(extender);
  EXPECT_FALSE(extender->GetTriggers()->GetItems(ItemIndex("WM"))->IsAttached());
  Release(extender);
  // The second name of the class.
  const RefPtr<TWindowExtender> second =
      Extend(ProbeAction("A", "Mine") + "\\trigger=RULESETTINGSWMTRIGGER{\\name=WM" + MenuAgent("a", "A") + "}");
  ASSERT_TRUE(second);
  RefPtr<ITrigger> trigger = second->GetTriggers()->GetItems(ItemIndex("WM"));
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->IsObjectOfClass<TEAWindowMenuTrigger>());
  EXPECT_TRUE(trigger->IsAttached());
}

// --- The hot-key trigger ---

constexpr std::uint32_t kKeyA = kHotKeyCtrl | kHotKeyAlt | 200;
constexpr std::uint32_t kKeyB = kHotKeyCtrl | kHotKeyAlt | 201;

std::string HotKeyAgent(const std::string& name, const std::string& action, std::uint32_t key,
                        const std::string& more = "") {
  return "\\agent={\\name=" + name + "\\action_name=" + action + "\\action_kind=concrete\\operation_name=RUN\\hotkey=" +
         HotKeyToCodeText(key) + more + "}";
}

ATOM FindHotKeyAtom(std::uint32_t key) { return ::GlobalFindAtomW(HotKeyAtomName(key).c_str()); }

TEST_F(WindowParts, HotKeyAgentsHoldTheirAtomsAndOnlyTheAgentOfTheNoticesAtomRuns) {
  EXPECT_EQ(HotKeyAtomName(kHotKeyCtrl | kHotKeyAlt | 65), L"TWHotkey_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}Ctrl+Alt+65");
  ASSERT_FALSE(FindHotKeyAtom(kKeyA));
  const std::string rule = ProbeAction("A") + "\\trigger=HOTKEYSTRIGGER{\\name=H" + HotKeyAgent("a", "A", kKeyA) +
                           HotKeyAgent("b", "A", kKeyB) + "}";
  const RefPtr<TWindowExtender> first = Extend(rule);
  win::Window other = MakeWindow();
  windows_.push_back(other.get());
  const RefPtr<TWindowExtender> second = Extend(rule, other.get());
  ASSERT_TRUE(first && second);
  const ATOM atomA = FindHotKeyAtom(kKeyA), atomB = FindHotKeyAtom(kKeyB);
  ASSERT_TRUE(atomA && atomB);

  TakeLines();
  const UINT notice = Messages().ServiceMessage;
  EXPECT_EQ(::SendMessageW(W(), notice, service::HotKeyPressed, atomB), 0);
  EXPECT_EQ(Applied(), Lines{"A b"});
  ::SendMessageW(W(), notice, service::HotKeyPressed, atomA);
  EXPECT_EQ(Applied(), Lines{"A a"});
  // Atom 0 runs nothing and is still the trigger's.
  ::SendMessageW(W(), notice, service::HotKeyPressed, 0);
  EXPECT_EQ(Applied(), Lines{});
  EXPECT_EQ((g_seen[{W(), notice}]), 0);

  // The atom lives while either window holds it.
  Release(first);
  EXPECT_EQ(FindHotKeyAtom(kKeyA), atomA);
  Release(second);
  EXPECT_FALSE(FindHotKeyAtom(kKeyA));
  EXPECT_FALSE(FindHotKeyAtom(kKeyB));
}

TEST_F(WindowParts, AShowUIHotKeyWithoutExtendedUINeverAttachesAndATriggerWithoutAgentsNeither) {
  const RefPtr<TWindowExtender> extender =
      Extend(ProbeAction("A", "Menu") + "\\trigger=HOTKEYSTRIGGER{\\name=H\\agent={\\name=s\\action_name=A"
                                        "\\action_kind=show_ui\\hotkey=" + HotKeyToCodeText(kKeyA) + "}}" +
             "\\trigger=RULESETTINGSHKTRIGGER{\\name=Empty}");
  ASSERT_TRUE(extender);
  RefPtr<ITrigger> trigger = extender->GetTriggers()->GetItems(ItemIndex("H"));
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->IsAttached());
  EXPECT_FALSE(trigger->GetAgents()->GetItems(ItemIndex("s"))->IsAttached());
  EXPECT_FALSE(FindHotKeyAtom(kKeyA));
  RefPtr<ITrigger> empty = extender->GetTriggers()->GetItems(ItemIndex("Empty"));
  ASSERT_TRUE(empty && empty->IsObjectOfClass<TEAHotKeysTrigger>());
  EXPECT_FALSE(empty->IsAttached());
}

// --- The rule-settings action ---

std::string RuleSettingsText(const std::string& ruleName, const std::string& more = "") {
  const std::string localized = Hex(PackValues({"MODIFYRULE_Caption", "Edit rule", "REAPPLYRULE_Caption", "Apply again",
                                                "NEWRULE_Caption", "New rule", "EXCLUDERULE_Caption", "Exclude",
                                                "RSA_Manage", "Manage", "RSA_DefaultRuleName", "Default",
                                                "RSA_None", "None"}));
  return "\\window_rule_name=" + Hex(ruleName) + more + "\\action=RULESETTINGSACTION{\\name=RS\\localized_params=" +
         localized + "}";
}

Lines Captions(TMenuItem* item) {
  Lines captions;
  for (int i = 0; i < item->Count(); ++i)
    captions.push_back(WideToAnsi(item->Items(i)->Caption()) + (item->Items(i)->Count() ? "[]" : ""));
  return captions;
}

TEST_F(WindowParts, TheRuleSettingsMenusNameTheRuleAndShowTheHotKeyOfTheOperation) {
  const std::string longName(80, 'W');
  const RefPtr<TWindowExtender> extender =
      Extend(RuleSettingsText(longName) + "\\trigger=HOTKEYSTRIGGER{\\name=H\\agent={\\name=k\\action_name=RS"
                                          "\\action_kind=concrete\\operation_name=MODIFYRULE\\hotkey=Ctrl+Alt+65}}"
                                          "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("w", "RS") + "}");
  TEARuleSettingsAction* action = Action<TEARuleSettingsAction>(extender, "RS");
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->IsDefaultRule());
  const std::string shown = action->RuleName();
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ(action->GetCurrentOperation()->GetName(), "MODIFYRULE");
  EXPECT_EQ(action->GetNextOperation()->GetName(), "MODIFYRULE");

  ComponentPtr<TPopupMenu> buttonMenu = MakeComponent<TPopupMenu>(nullptr);
  FillMenuFromStructure(buttonMenu->Items(), action->GetMenuStructure(TMenuKind::mkCaptionButton, nullptr), nullptr, 0);
  EXPECT_EQ(Captions(buttonMenu->Items()),
            (Lines{"Edit rule: \"" + shown + "\"\tCtrl+Alt+A", "Apply again", "-", "New rule", "-", "Exclude"}));
  EXPECT_EQ(action->GetMenuStructure(TMenuKind::mkOptions, nullptr), "");

  // The window menu: one submenu.
  const Lines before = MenuItems(SystemMenu());
  OpenMenu();
  EXPECT_EQ(MenuItems(SystemMenu()), Inserted(before, FirstSeparator(before), {"-", "[Manage]"}));
  HMENU manage = nullptr;
  for (int i = 0; i < ::GetMenuItemCount(SystemMenu()) && !manage; ++i) manage = ::GetSubMenu(SystemMenu(), i);
  ASSERT_TRUE(manage);
  EXPECT_EQ(MenuItems(manage).size(), 6u);
  // Re-applying posts the recheck of the rule to the window.
  const UINT reapply = CommandOf(manage, L"Apply again");
  CloseMenu();
  ::SendMessageW(W(), WM_SYSCOMMAND, reapply, 0);
  MSG msg;
  bool recheck = false;
  while (::PeekMessageW(&msg, W(), Messages().ServiceMessage, Messages().ServiceMessage, PM_REMOVE))
    recheck = recheck || msg.wParam == service::RecheckRule;
  EXPECT_TRUE(recheck);
  // The operation stays.
  EXPECT_EQ(action->GetCurrentOperation()->GetName(), "MODIFYRULE");
  Release(extender);

  // A hot key marked custom is not shown.
  const RefPtr<TWindowExtender> custom =
      Extend(RuleSettingsText("Short") + "\\trigger=HOTKEYSTRIGGER{\\name=H\\agent={\\name=k\\action_name=RS"
                                         "\\action_kind=concrete\\operation_name=MODIFYRULE\\hotkey=Ctrl+Alt+65\\Custom=1}}");
  action = Action<TEARuleSettingsAction>(custom, "RS");
  ASSERT_TRUE(action);
  FillMenuFromStructure(buttonMenu->Items(), action->GetMenuStructure(TMenuKind::mkCaptionButton, nullptr), nullptr, 0);
  EXPECT_EQ(WideToAnsi(buttonMenu->Items()->Items(6)->Caption()), "Edit rule: \"Short\"");
}

TEST_F(WindowParts, RuleRequestsReachTheCentersRuleDispatcherWithTheWindowsRecord) {
  testing::ChildProcess center;
  ASSERT_TRUE(center.Start(testing::ProgramFolder() + L"messenger_test_host.exe") && center.WaitFor("ready "));
  ASSERT_TRUE(center.Ask("accept", "accepting"));
  testing::LoggingClient client;
  ASSERT_TRUE(client.WaitRegistered()) << center.Transcript();

  ::SetWindowTextW(W(), L"Rule window");
  const std::string tail = " " + std::to_string(::GetCurrentProcessId()) + " ";
  RefPtr<TWindowExtender> extender = Extend(RuleSettingsText("Mine"));
  TEARuleSettingsAction* action = Action<TEARuleSettingsAction>(extender, "RS");
  ASSERT_TRUE(action);
  const std::string record = testing::HexHandle(W()) + tail;
  const std::string windowTexts = " " + Hex(WideToAnsi(kWindowClass)) + " " + Hex("Rule window");
  struct Case {
    const char* command;
    int code;
  } cases[] = {{"MODIFYRULE", 6}, {"NEWRULE", 5}, {"EXCLUDERULE", 13}};
  for (const Case& c : cases) {
    EXPECT_TRUE(action->ExecuteMenuCommand(c.command, nullptr, TMenuKind::mkNormal));
    const auto line = center.WaitFor("rulerequest " + std::to_string(c.code) + " ", 10000);
    ASSERT_TRUE(line) << center.Transcript();
    EXPECT_EQ(line->substr(0, line->find(tail) + tail.size()), "rulerequest " + std::to_string(c.code) + " " + record);
    EXPECT_EQ(line->substr(line->size() - windowTexts.size()), windowTexts) << *line;
    // The file name is this program's, not upper-cased.
    EXPECT_NE(line->find(Hex("\\extension_tests.exe") + " "), std::string::npos) << *line;
  }
  EXPECT_FALSE(action->ExecuteMenuCommand("UNKNOWN", nullptr, TMenuKind::mkNormal));
  Release(extender);

  // The default rule is edited for no window.
  extender = Extend(RuleSettingsText(kDefaultRuleName, "\\Enabled=" + Hex("-1")));
  action = Action<TEARuleSettingsAction>(extender, "RS");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->IsDefaultRule());
  EXPECT_EQ(action->RuleName(), "Default");
  EXPECT_TRUE(action->ExecuteMenuCommand("MODIFYRULE", nullptr, TMenuKind::mkNormal));
  const auto line = center.WaitFor("rulerequest 6 ", 10000);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "rulerequest 6 0" + tail + "- - -");
  Release(extender);
  extender = Extend(RuleSettingsText(kDefaultRuleName));
  action = Action<TEARuleSettingsAction>(extender, "RS");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->RuleName(), "None");
  center.Ask("close", "closed");
}

// --- The run-mode, minimize-message and taskbar actions ---

RefPtr<IAgent> RunModeAgent(const std::string& mode) { return MakeMessageAgent(nullptr, "\\name=Ag\\run_mode=" + mode); }

TEST_F(WindowParts, TheRunModeIsAppliedOnceAndOnlyToAVisibleWindowOrAnExcelMainWindow) {
  struct Case {
    const char* mode;
    bool visible;
    const wchar_t* className;
    DWORD style;
    bool applied;
    const char* state;  // afterwards: "max", "min" or "normal"
  } cases[] = {
      {"Maximize", true, kWindowClass, WS_OVERLAPPEDWINDOW, true, "max"},
      {"maximize", true, kWindowClass, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, false, "normal"},
      {"MINIMIZE", true, kWindowClass, WS_OVERLAPPEDWINDOW, true, "min"},
      {"minimize", true, kWindowClass, WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, false, "normal"},
      {"Maximize", false, kWindowClass, WS_OVERLAPPEDWINDOW, false, "normal"},
      {"Maximize", false, L"XLMAIN", WS_OVERLAPPEDWINDOW, true, "max"},
      {"normal", true, kWindowClass, WS_OVERLAPPEDWINDOW, true, "normal"},
  };
  for (const Case& c : cases) {
    win::Window window = MakeWindow(c.style, nullptr, c.className);
    ASSERT_TRUE(window);
    if (c.visible) ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    const RefPtr<TWindowExtender> extender = Extend("\\action=RUNMODEACTION{\\name=R}", window.get());
    TEARunModeAction* action = Action<TEARunModeAction>(extender, "R");
    ASSERT_TRUE(action);
    const RefPtr<IAgent> agent = RunModeAgent(c.mode);
    // Another operation's name leaves it armed.
    EXPECT_FALSE(action->ExecuteOperation("OTHER", agent));
    EXPECT_TRUE(action->FirstCall());
    EXPECT_EQ(action->ExecuteOperation(kRunModeOperation, agent), c.applied) << c.mode;
    const char* state = ::IsZoomed(window.get()) ? "max" : ::IsIconic(window.get()) ? "min" : "normal";
    EXPECT_STREQ(state, c.state) << c.mode;
    // Once per attachment.
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    ::ShowWindow(window.get(), SW_RESTORE);
    EXPECT_FALSE(action->ExecuteOperation(kRunModeOperation, agent));
    EXPECT_FALSE(::IsZoomed(window.get()) || ::IsIconic(window.get()));
    Release(extender);
    ::ShowWindow(window.get(), SW_HIDE);
  }
}

TEST_F(WindowParts, TheMinimizeMessageGoesOnlyToAVisibleWindowThatIsNotMinimized) {
  const RefPtr<TWindowExtender> extender = Extend("\\action=SENDMINIMIZEMESSAGEACTION{\\name=S}");
  TEASendMinimizeMessageAction* action = Action<TEASendMinimizeMessageAction>(extender, "S");
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->IsOutlookMessageBox());
  EXPECT_TRUE(action->ExecuteOperation(kSendMinimizeMessageOperation, nullptr));
  EXPECT_TRUE(::IsIconic(W()));
  EXPECT_EQ((g_seen[{W(), WM_SYSCOMMAND}]), 1);
  EXPECT_FALSE(action->ExecuteOperation(kSendMinimizeMessageOperation, nullptr));
  ::ShowWindow(W(), SW_RESTORE);
  ::ShowWindow(W(), SW_HIDE);
  EXPECT_FALSE(action->ExecuteOperation(kSendMinimizeMessageOperation, nullptr));
  EXPECT_EQ((g_seen[{W(), WM_SYSCOMMAND}]), 1);
}

TEST_F(WindowParts, TheTaskbarActionRemovesTheButtonsOfTheWindowAndItsApplicationWindowAndGivesTheOwnerItsOneBack) {
  win::Window application = MakeWindow(WS_POPUP, nullptr, L"TApplication");
  ASSERT_TRUE(application);
  win::Window window = MakeWindow(WS_OVERLAPPEDWINDOW, application.get());
  ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  windows_.push_back(window.get());
  const RefPtr<TWindowExtender> extender = Extend("\\action=REMOVEFROMTASKBARACTION{\\name=T}", window.get());
  ASSERT_TRUE(extender);
  RefPtr<IAction> action = extender->GetActions()->GetItems(ItemIndex("T"));
  ASSERT_TRUE(action);
  TakeLines();
  const bool real = DefaultTaskbarTabCalls().deleteTab(window.get());
  EXPECT_EQ(action->ExecuteOperation(kRemoveFromTaskbarOperation, nullptr), real);
  const std::string w = testing::HexHandle(window.get()), a = testing::HexHandle(application.get());
  auto handles = [&](Lines lines) {
    for (std::string& line : lines) {
      const auto space = line.rfind(' ');
      const std::string handle = line.substr(line.rfind(' ', space - 1) + 1, space - line.rfind(' ', space - 1) - 1);
      line = line.substr(0, line.rfind(' ', space - 1)) + (testing::ParseHandle(handle) == window.get() ? " window" : " owner");
    }
    return lines;
  };
  EXPECT_EQ(handles(TakeLines()), (Lines{"taskbar delete window", "taskbar delete owner"}));
  // The taskbar added the button again: from Windows 8 on it is removed once more.
  ::SendMessageW(window.get(), Messages().ServiceMessage, service::RefreshTaskbarButton, 0);
  EXPECT_EQ(handles(TakeLines()),
            OSFlags().IsWin8OrGreater ? (Lines{"taskbar delete window", "taskbar delete owner"}) : Lines{});
  Release(extender);
  EXPECT_EQ(handles(TakeLines()), Lines{"taskbar add owner"});
}

}  // namespace
}  // namespace cadrelle::hook

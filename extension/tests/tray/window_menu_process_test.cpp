// The window-menu and hot-key triggers and the small actions in a hooked program, in the desktop
// with Wine's taskbar: the window menu opened with Alt+Space (SendInput) and an item chosen by
// its mnemonic, a copy of the program named chrome.exe that rebuilds its window menu, a right
// click on the ribbon of a copy named foxit reader.exe, hot-key notices as the center posts
// them, rule requests, the run mode from the create trigger, the minimize message in a copy
// named outlook.exe, and the taskbar action's calls in programs run as Windows 10 and Windows 7.
// Wine keeps menus per process: the program reports its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/keys/hotkeys.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook::traytest {
namespace {

using testing::HexHandle;
using Lines = std::vector<std::string>;

constexpr char kMenuClass[] = "CadrelleProcessMenu";
constexpr char kRibbonClass[] = "CadrelleProcessRibbon";
constexpr char kHotKeyClass[] = "CadrelleProcessHotKey";
constexpr char kRunModeClass[] = "CadrelleProcessRunMode";
constexpr char kTaskbarClass[] = "CadrelleProcessTaskbar";
constexpr char kOwnerClass[] = "TApplication";

std::string MenuAgent(const std::string& name, const std::string& action) {
  return "\\agent={\\name=" + name + "\\action_name=" + action + "}";
}

constexpr std::uint32_t kKeyA = kHotKeyCtrl | kHotKeyAlt | 210;
constexpr std::uint32_t kKeyB = kHotKeyCtrl | kHotKeyAlt | 211;
constexpr std::uint32_t kKeyReapply = kHotKeyCtrl | kHotKeyAlt | 212;
constexpr std::uint32_t kKeyMenu = kHotKeyCtrl | kHotKeyAlt | 213;
constexpr char kOutlookClass[] = "#32770";

std::string HotKeyAgent(const std::string& name, const std::string& action, const std::string& operation,
                        std::uint32_t key) {
  return "\\agent={\\name=" + name + "\\action_name=" + action + "\\action_kind=concrete\\operation_name=" + operation +
         "\\hotkey=" + HotKeyToCodeText(key) + "}";
}

ATOM FindHotKeyAtom(std::uint32_t key) {
  // One text: begin() and end() of two calls' results would span two strings.
  const std::string code = HotKeyToCodeText(key);
  const std::wstring name = std::wstring(L"TWHotkey_") + kProductGuid + std::wstring(code.begin(), code.end());
  return ::GlobalFindAtomW(name.c_str());
}

UINT ServiceMessage() { return ::RegisterWindowMessageW(kServiceMessageName); }

// The items without their grayed marks (the system grays "Restore" when the menu opens).
std::string Ungrayed(std::string items) {
  for (std::size_t at; (at = items.find("(gray)")) != std::string::npos;) items.erase(at, 6);
  return items;
}

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}
void Keys(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
void Press(WORD key) { Keys({Key(key, false), Key(key, true)}); }

// The system commands the window's own procedure saw; -1 without an answer.
int SystemCommands(Target& target, HWND window) {
  const std::string answer = target.Do("seen", window, "seen ", " 0x112");
  return answer.rfind("seen ", 0) == 0 ? std::atoi(answer.c_str() + 5) : -1;
}

class WindowMenuInAProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    const std::string probes = "\\action=PROBEACTION{\\name=A\\menu=&Zebra}\\action=PROBEACTION{\\name=B\\menu=Yak}"
                               "\\action=PROBEACTION{\\name=C}";
    const std::string localized =
        Hex(PackValues({"MODIFYRULE_Caption", "Edit rule", "REAPPLYRULE_Caption", "Apply again", "NEWRULE_Caption",
                        "New rule", "EXCLUDERULE_Caption", "Exclude", "RSA_Manage", "Manage"}));
    ASSERT_TRUE(center_.Publish({
        {"Menu", kMenuClass,
         probes + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("a", "A") + MenuAgent("c", "C") +
             MenuAgent("b", "B") + "}"},
        // The probe trigger reports when the caption menu-bar search has subclassed the ribbon.
        {"Ribbon", kRibbonClass,
         probes + "\\trigger=WINDOWMENUTRIGGER{\\name=WM" + MenuAgent("a", "A") + MenuAgent("b", "B") +
             "}\\trigger=PROBETRIGGER{\\name=P\\menubar=1}"},
        {"HotKeys", kHotKeyClass,
         "\\action=PROBEACTION{\\name=A}\\action=RULESETTINGSACTION{\\name=RS\\localized_params=" + localized +
             "}\\trigger=HOTKEYSTRIGGER{\\name=H" + HotKeyAgent("a", "A", "RUN", kKeyA) +
             HotKeyAgent("b", "A", "RUN", kKeyB) + HotKeyAgent("r", "RS", "REAPPLYRULE", kKeyReapply) +
             "\\agent={\\name=u\\action_name=RS\\action_kind=show_ui\\context=1\\hotkey=" + HotKeyToCodeText(kKeyMenu) +
             "}}"},
        {"RunMode", kRunModeClass,
         "\\action=RUNMODEACTION{\\name=R}\\trigger=WMCREATEMESSAGETRIGGER{\\name=C\\agent={\\name=c\\action_name=R"
         "\\run_mode=Maximize}}"},
        // The templates' minimize trigger with the minimize-message action run at creation.
        {"Outlook", kOutlookClass,
         "\\action=SENDMINIMIZEMESSAGEACTION{\\name=S}\\action=ALTMINIMIZEACTION{\\name=M}"
         "\\trigger=SCMINIMIZEMESSAGETRIGGER{\\name=Min\\agent={\\name=m\\action_kind=next\\action_name=M"
         "\\minimize_mode=tray\\transient=-1}}\\trigger=WMCREATEMESSAGETRIGGER{\\name=C" + MenuAgent("c", "S") + "}"},
        {"Taskbar", kTaskbarClass,
         "\\action=REMOVEFROMTASKBARACTION{\\name=T}\\trigger=WMCREATEMESSAGETRIGGER{\\name=C" + MenuAgent("c", "T") +
             "}"},
    })) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
  }
  // Starts the target (optionally as a copy) and makes an extended window of the class.
  HWND Start(Target& target, const std::string& windowClass, const std::string& options = "",
             const wchar_t* runAs = nullptr, const wchar_t* version = nullptr) {
    if (!target.Start(runAs, version)) return nullptr;
    const HWND window = target.Window(windowClass, windowClass, options);
    return window && center_.Attached(window) ? window : nullptr;
  }
  // Activates the window and clicks into it, which gives the desktop the keyboard.
  static bool ClickToActivate(Target& target, HWND window) {
    if (target.Do("activate", window, "activated") != "activated") return false;
    // At the bottom of the client area: a press on the caption would start a move loop, which
    // drops the program's commands.
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // The click carries its point: one without it lands where Wine's cursor is when it
    // arrives, now and then a former place again (docs/platform.md).
    const POINT inside{(rect.left + rect.right) / 2, rect.bottom - 20};
    MouseTo(inside);
    testing::ClickInputAt(inside);
    return target.process.Ask("fence", "fenced").has_value();
  }
  // Opens the window menu with Alt+Space; the items the program reports once it is open. A
  // click on the caption first gives the desktop the keyboard; a press that got lost (the
  // desktop's first input) is given again; presses counts them, and commands is the window's
  // count of system commands before them.
  std::string OpenWindowMenu(Target& target, HWND window, int* presses = nullptr, int* commands = nullptr) {
    if (!ClickToActivate(target, window)) return "not activated";
    if (commands) *commands = SystemCommands(target, window);
    for (int attempt = 1; attempt <= 3; ++attempt) {
      if (presses) *presses = attempt;
      Keys({Key(VK_MENU, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_MENU, true)});
      const auto line = target.process.WaitFor("menuopen " + HexHandle(window) + " ", 5000);
      if (line) return line->substr(line->find(' ', 9) + 1);
    }
    return "no menu";
  }

  Center center_;
  testing::ProbeHooks hooks_{L"extendprobe.dll"};
};

TEST_F(WindowMenuInAProgram, AltSpaceShowsTheItemsAndAChosenOneRunsItsActionUnseenByTheWindow) {
  Target target;
  const HWND window = Start(target, kMenuClass);
  ASSERT_TRUE(window) << center_.process.Transcript() << target.process.Transcript();
  const std::string before = target.SystemMenu(window);
  const auto separator = before.find("|-|");
  ASSERT_NE(separator, std::string::npos) << before;
  const std::string expected = before.substr(0, separator) + "|-|&Zebra|Yak" + before.substr(separator);
  int presses = 0, commands = 0;
  EXPECT_EQ(Ungrayed(OpenWindowMenu(target, window, &presses, &commands)), expected);
  Press('Z');
  const auto applied = target.process.WaitFor("probe apply ", 15000);
  ASSERT_TRUE(applied) << target.process.Transcript();
  EXPECT_EQ(*applied, "probe apply A a");
  // Closed: only the program's own items remain, and the command never reached the window.
  EXPECT_EQ(Ungrayed(target.SystemMenu(window)), before);
  // The window saw the system commands of the keyboard (the one that opened the menu, and any
  // lost before it), not the item's.
  const int seen = SystemCommands(target, window) - commands;
  EXPECT_GE(seen, 1);
  EXPECT_LE(seen, presses);
}

TEST_F(WindowMenuInAProgram, InChromeTheItemsComeAfterTheProgramRebuiltItsWindowMenu) {
  Target target;
  const HWND window = Start(target, kMenuClass, "rebuildmenu", L"chrome.exe");
  ASSERT_TRUE(window) << center_.process.Transcript() << target.process.Transcript();
  // The system grays "Restore" of a window that is not minimized or maximized.
  EXPECT_EQ(OpenWindowMenu(target, window), "Restore(gray)|Minimize|-|&Zebra|Yak|-|Close");
  ASSERT_TRUE(target.CloseMenu([] {
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
  })) << target.process.Transcript();
  EXPECT_EQ(target.SystemMenu(window), "Restore(gray)|Minimize|-|Close");
}

// A program that draws its caption with a ribbon child (foxit reader.exe): the window-menu
// trigger takes the ribbon's context menu (found by the caption menu-bar search, which a probe
// trigger of the rule reports) and opens the window menu at the cursor, with the rule's items.
TEST_F(WindowMenuInAProgram, InFoxitReaderARightClickOnTheRibbonOpensTheWindowMenuWithTheItems) {
  Target target;
  const HWND window = Start(target, kRibbonClass, "", L"foxit reader.exe");
  ASSERT_TRUE(window) << center_.process.Transcript() << target.process.Transcript();
  const auto child = target.process.Ask("child " + HexHandle(window) + " NetUIHWND 0 0 200 30", "child ");
  ASSERT_TRUE(child) << target.process.Transcript();
  const HWND ribbon = testing::ParseHandle(child->substr(6));
  const auto subclassed = target.process.WaitFor("probe subclassed P ", 30000);
  ASSERT_TRUE(subclassed) << target.process.Transcript();
  ASSERT_EQ(subclassed->substr(19), HexHandle(ribbon));
  const std::string before = target.SystemMenu(window);
  const auto separator = before.find("|-|");
  ASSERT_NE(separator, std::string::npos) << before;
  const std::string expected = before.substr(0, separator) + "|-|&Zebra|Yak" + before.substr(separator);

  ASSERT_TRUE(ClickToActivate(target, window));
  POINT point{100, 15};
  ASSERT_TRUE(::ClientToScreen(window, &point));
  MouseTo(point);
  testing::ClickInputAt(point, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  const auto open = target.process.WaitFor("menuopen " + HexHandle(window) + " ", 15000);
  ASSERT_TRUE(open) << target.process.Transcript();
  EXPECT_EQ(Ungrayed(open->substr(open->find(' ', 9) + 1)), expected);
  Press('Z');
  const auto applied = target.process.WaitFor("probe apply ", 15000);
  ASSERT_TRUE(applied) << target.process.Transcript();
  EXPECT_EQ(*applied, "probe apply A a");
  // The ribbon never saw its context menu, and the menu closed with the program's own items.
  EXPECT_EQ(target.Do("seen", ribbon, "seen ", " 0x7b"), "seen 0");
  EXPECT_EQ(Ungrayed(target.SystemMenu(window)), before);
}

TEST_F(WindowMenuInAProgram, HotKeyNoticesRunTheAgentOfTheirAtomAndTheAtomLivesWithTheWindowsThatHoldIt) {
  Target target;
  const HWND first = Start(target, kHotKeyClass);
  ASSERT_TRUE(first) << center_.process.Transcript() << target.process.Transcript();
  const HWND second = target.Window(kHotKeyClass, "Second");
  ASSERT_TRUE(second && center_.Attached(second));
  const ATOM atomA = FindHotKeyAtom(kKeyA), atomB = FindHotKeyAtom(kKeyB);
  ASSERT_TRUE(atomA && atomB);
  target.ProbeLines();
  const std::string notices = " " + std::to_string(ServiceMessage());
  const std::string seen = target.Do("seen", first, "seen ", notices);

  ::PostMessageW(first, ServiceMessage(), 15, atomB);
  ::PostMessageW(first, ServiceMessage(), 15, 0);
  ::PostMessageW(first, ServiceMessage(), 15, atomA);
  EXPECT_TRUE(target.process.Ask("fence", "fenced")) << target.process.Transcript();
  Lines runs;
  for (const std::string& line : target.ProbeLines())
    if (line.rfind("apply ", 0) == 0) runs.push_back(line.substr(6));
  EXPECT_EQ(runs, (Lines{"A b", "A a"}));
  // The notices are the trigger's, also the one that ran nothing.
  EXPECT_EQ(target.Do("seen", first, "seen ", notices), seen);

  // Re-applying the rule: the window is registered anew.
  const int events = center_.process.Count("ruleevent 1 " + HexHandle(first) + " ");
  ::PostMessageW(first, ServiceMessage(), 15, FindHotKeyAtom(kKeyReapply));
  EXPECT_TRUE(center_.process.WaitFor("ruleevent 1 " + HexHandle(first) + " ", 15000)) << center_.process.Transcript();
  (void)events;

  // A show_ui agent shows the rule settings' caption-button menu: no submenu, two separators.
  ASSERT_EQ(target.Do("activate", first, "activated"), "activated");
  ::PostMessageW(first, ServiceMessage(), 15, FindHotKeyAtom(kKeyMenu));
  const auto popup = target.process.WaitFor("popupopen ", 15000);
  ASSERT_TRUE(popup) << target.process.Transcript();
  // The menu gives its items their own mnemonics; the hot key of "REAPPLYRULE" follows its
  // caption (the key 212 has no name).
  std::string items = popup->substr(10);
  items.erase(std::remove(items.begin(), items.end(), '&'), items.end());
  EXPECT_EQ(items, "Edit rule: \"HotKeys\"|Apply again\tCtrl+Alt+|-|New rule|-|Exclude");
  ASSERT_TRUE(target.CloseMenu([] { Press(VK_ESCAPE); })) << target.process.Transcript();

  target.Do("destroy", first, "destroyed");
  EXPECT_TRUE(target.process.Ask("fence", "fenced")) << target.process.Transcript();
  EXPECT_EQ(FindHotKeyAtom(kKeyA), atomA);
  target.Do("destroy", second, "destroyed");
  EXPECT_TRUE(target.process.Ask("fence", "fenced")) << target.process.Transcript();
  EXPECT_FALSE(FindHotKeyAtom(kKeyA));
  EXPECT_FALSE(FindHotKeyAtom(kKeyB));
}

TEST_F(WindowMenuInAProgram, TheRunModeFromTheCreateTriggerMaximizesANewWindowOnce) {
  Target target;
  const HWND window = Start(target, kRunModeClass);
  ASSERT_TRUE(window) << center_.process.Transcript() << target.process.Transcript();
  EXPECT_TRUE(Eventually([&] { return target.Do("zoomed", window, "zoomed ") == "zoomed 1"; }));
}

// In outlook.exe a message box is minimized without activation and without the minimize
// command; its minimize trigger still hides it to the notification area.
TEST_F(WindowMenuInAProgram, InOutlookAMessageBoxIsMinimizedWithoutTheCommandAndItsMinimizeTriggerRuns) {
  Target target;
  ASSERT_TRUE(target.Start(L"outlook.exe")) << target.process.Transcript();
  const HWND other = target.Window("CadrelleProcessOther", "Other");
  ASSERT_EQ(target.Do("activate", other, "activated"), "activated");
  // Without a minimize box, as message boxes are: the minimize action hides it without the
  // program's own minimizing.
  const HWND box = target.Window(kOutlookClass, "Box", "nominbox");
  ASSERT_TRUE(box && center_.Attached(box)) << center_.process.Transcript();
  const std::string hidden = "16 " + testing::HexHandle(box) + " tray";
  EXPECT_EQ(center_.NextUnhide(15000).substr(0, hidden.size()), hidden);
  EXPECT_EQ(target.State(box), "state visible=0 iconic=1");
  // The box's own procedure (this program's class of that name) never saw a system command.
  EXPECT_EQ(target.Do("seen", box, "seen ", " 1"), "seen 1");
  EXPECT_EQ(target.Do("seen", box, "seen ", " 0x112"), "seen 0");
  EXPECT_NE(::GetForegroundWindow(), box);
}

// The taskbar calls the program reported: "delete window", "delete owner", "add owner". (Their
// results are the shell's: in this desktop Wine's taskbar carries the list.)
Lines TaskbarCalls(Target& target, HWND window) {
  EXPECT_TRUE(target.process.Ask("fence", "fenced")) << target.process.Transcript();
  Lines calls;
  for (const std::string& line : target.ProbeLines()) {
    if (line.rfind("taskbar ", 0) != 0) continue;
    const auto words = testing::Split(line);
    if (words.size() < 4) continue;
    calls.push_back(words[1] + (testing::ParseHandle(words[2]) == window ? " window" : " owner"));
  }
  return calls;
}

void CheckTaskbarAction(Center& center, Target& target, HWND owner, HWND window, bool windows10) {
  EXPECT_EQ(TaskbarCalls(target, window), (Lines{"delete window", "delete owner"}));
  ::PostMessageW(window, ServiceMessage(), 59, 0);
  EXPECT_EQ(TaskbarCalls(target, window), windows10 ? (Lines{"delete window", "delete owner"}) : Lines{});
  target.Do("destroy", window, "destroyed");
  EXPECT_EQ(TaskbarCalls(target, window), Lines{"add owner"});
  // The center's log lines until the action's: once it came, no further line is waited for.
  bool logged = false;
  for (auto next = center.process.WaitFor("notify EventLogger 75 ", 15000); next && !logged;) {
    logged = next->find(";TEARemoveFromTaskbarAction;ADDTOTASKBAR;DetachWindow;") != std::string::npos;
    if (!logged) next = center.process.WaitFor("notify EventLogger 75 ", 5000);
  }
  EXPECT_TRUE(logged) << center.process.Transcript();
  (void)owner;
}

TEST_F(WindowMenuInAProgram, TheTaskbarActionKeepsBothButtonsRemovedOnWindows10AndGivesTheOwnerItsOneBack) {
  Target target;
  ASSERT_TRUE(target.Start(L"cadrelle_taskbar10.exe", L"win10")) << target.process.Transcript();
  const HWND owner = target.Window(kOwnerClass, "Owner", "hidden");
  const HWND window = target.Window(kTaskbarClass, "Taskbar", "owner=" + HexHandle(owner));
  ASSERT_TRUE(owner && window && center_.Attached(window)) << center_.process.Transcript();
  CheckTaskbarAction(center_, target, owner, window, true);
}

TEST_F(WindowMenuInAProgram, OnWindows7NothingRemovesTheButtonAgain) {
  Target target;
  ASSERT_TRUE(target.Start(L"cadrelle_taskbar7.exe", L"win7")) << target.process.Transcript();
  const HWND owner = target.Window(kOwnerClass, "Owner", "hidden");
  const HWND window = target.Window(kTaskbarClass, "Taskbar", "owner=" + HexHandle(owner));
  ASSERT_TRUE(owner && window && center_.Attached(window)) << center_.process.Transcript();
  CheckTaskbarAction(center_, target, owner, window, false);
}

}  // namespace
}  // namespace cadrelle::hook::traytest

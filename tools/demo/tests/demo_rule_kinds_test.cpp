// What a rule does besides the tray minimize, set in the rule's window of the real configuration
// program and seen on the real demo window once the center published the saved rule: the
// minimize button's icon at the screen edge, the rule's own hot key, the window menu's items,
// the taskbar button, the close button minimizing, a new window's start minimized and the
// minimize when the window loses the focus. Each is switched on, seen acting, switched off and
// seen gone; where "gone" means that nothing happens, a fence proves that it would have by then.
// Each case is a few kinds with a center of its own (the first of its Wine session: a ctest
// entry each, tools/CMakeLists.txt), so that a case stays far below the program's watchdog.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/key_input.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/demo_end_to_end.h"
#include "tools/testwindow/testwindow_icon.h"

namespace cadrelle {
namespace {

using namespace demotest;

// The rule window's words (resources/iniresource/default.lng).
constexpr wchar_t kMinimizeBox[] = L"The &minimize button minimizes to an icon:";
constexpr wchar_t kWindowMenuBox[] = L"The &window menu has the minimize items";
constexpr wchar_t kTaskbarBox[] = L"Remove the taskbar &button";
constexpr wchar_t kHotKeyBox[] = L"Hot &key that minimizes the window:";
constexpr wchar_t kCloseBox[] = L"The &close button minimizes instead of closing";
constexpr wchar_t kInactiveBox[] = L"Minimized when it loses the &focus";
constexpr wchar_t kRunModeBox[] = L"A new window &opens:";
// The item the rule's minimize action adds to the window menu while it minimizes to the
// notification area or to the screen edge (the center's language file, "AMA_ToTray" and
// "AMA_OnScreen"), followed by the hot key of the program's options that runs it.
constexpr char kWindowMenuItem[] = "Minimize to tray";
constexpr char kWindowMenuEdgeItem[] = "Minimize to screen icon";
bool IsItem(const std::string& shown, const char* item) { return shown.rfind(item, 0) == 0; }
// The screen-edge icon's window class (the hook library's, extension/icons/edge_icon.h).
constexpr wchar_t kEdgeIconWindowClass[] = L"{57554B3D-9B00-49AC-9F77-3273F44826AE}";
// The rule's own hot key the cases give: Ctrl+Shift+F9.
constexpr UINT kKeyModifiers = MOD_CONTROL | MOD_SHIFT;
constexpr UINT kKey = VK_F9;
// Longer than any delay of the rule's agents (the templates' lag of a new window's run mode is
// 101 ms, the loss of the focus acts after 1 ms): a timed fence of the demo window answers only
// after their timers had their turn.
constexpr UINT kAgentTimersMs = 500;

class RuleKindsEndToEnd : public DemoEndToEnd {
 protected:
  void TearDown() override {
    if (HasFailure()) std::printf("---- WindowRules.ini ----\n%s\n", ReadFile(config_ + L"WindowRules.ini").c_str());
    if (bystander_) ::DestroyWindow(bystander_);
    ::UnregisterHotKey(nullptr, 1);
    DemoEndToEnd::TearDown();
  }

  HWND Demo() const { return demos_.front().window; }
  DWORD DemoPid() const { return demos_.front().process->Pid(); }

  // The rule's window opened from the demo window's gear button, changed by the edits and
  // closed with OK; done once the rules file changed and the demo window took the published
  // rule.
  void EditRule(const std::function<void(HWND window)>& edits) {
    ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";
    const std::string before = ReadFile(config_ + L"WindowRules.ini");
    const std::optional<std::uint32_t> crc = RuleCrc(Demo());
    ASSERT_TRUE(crc) << "the demo window has no rule CRC";
    const HWND window = OpenRuleWindow();
    ASSERT_TRUE(window) << "the rule's window did not open";
    // The window shows before its controls got the rule's values: the demo rule minimizes to
    // an icon throughout.
    ASSERT_TRUE(WaitUntil([&] {
      const HWND box = ShownChild(window, L"Button", kMinimizeBox);
      return box && Checked(box);
    })) << "the rule's window does not show the rule";
    ASSERT_NO_FATAL_FAILURE(edits(window));
    const HWND ok = ShownChild(window, L"Button", L"OK");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ClickFor(Middle(ok), [&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
        << "OK left the window open";
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(config_ + L"WindowRules.ini") != before; })) << "OK saved nothing";
    ASSERT_TRUE(TakesNewRule(Demo(), crc)) << "the published rule did not reach the demo window";
  }

  // A check box of the rule's window clicked until it shows the state (one in that state is
  // left alone: a click is handled after the first look, which would still see the old state).
  static void Switch(HWND window, const wchar_t* text, bool on) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownChild(window, L"Button", text)) != nullptr; }))
        << "no check box \"" << WideToUtf8(text) << "\"";
    ASSERT_TRUE(Checked(box) == on || ClickFor(Middle(box), [&] { return Checked(box) == on; }))
        << "\"" << WideToUtf8(text) << "\" did not switch";
  }

  // The choice in the box beside the check box, made as a user makes it: the box dropped down
  // by a click, a key to the next or the previous entry, Return.
  static void Choose(HWND window, const wchar_t* rowText, WORD key, const std::wstring& choice) {
    HWND combo = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      const HWND row = ShownChild(window, L"Button", rowText);
      combo = row ? ControlBeside(window, row, L"ComboBox") : nullptr;
      return combo != nullptr;
    })) << "no box beside \"" << WideToUtf8(rowText) << "\"";
    if (ControlText(combo) == choice) return;
    ASSERT_TRUE(ClickFor(Middle(combo), [&] { return Focused(combo); })) << "the box does not take the focus";
    TypeKeys({key, VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return ControlText(combo) == choice; }))
        << "the box reads \"" << WideToUtf8(ControlText(combo)) << "\"";
  }

  // The rule's own hot key switched on and pressed into its box, as a user enters it.
  static void SetOwnHotKey(HWND window) {
    ASSERT_NO_FATAL_FAILURE(Switch(window, kHotKeyBox, true));
    HWND keyBox = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      const HWND row = ShownChild(window, L"Button", kHotKeyBox);
      keyBox = row ? ControlBeside(window, row, HOTKEY_CLASSW) : nullptr;
      return keyBox != nullptr;
    })) << "the hot key's box does not show";
    ASSERT_TRUE(ClickFor(Middle(keyBox), [&] { return Focused(keyBox); })) << "the hot key's box does not take the focus";
    testing::PressChord({VK_CONTROL, VK_SHIFT, static_cast<WORD>(kKey)});
    DWORD_PTR shown = 0;
    ASSERT_TRUE(WaitUntil([&] {
      return ::SendMessageTimeoutW(keyBox, HKM_GETHOTKEY, 0, 0, SMTO_NORMAL, 5000, &shown) &&
             LOWORD(shown) == MAKEWORD(kKey, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    })) << "the hot key's box shows " << std::hex << shown;
  }

  // The demo window in front, as a user's click on it puts it.
  void DemoInFront() {
    ASSERT_TRUE(WaitUntil([&] {
      if (::GetForegroundWindow() != Demo()) ::SetForegroundWindow(Demo());
      return ::GetForegroundWindow() == Demo();
    })) << "the demo window does not come to the front; " << KeyboardTarget();
  }

  // The demo window hidden behind its screen-edge icon, and brought back by a click on that
  // icon.
  void HiddenAtTheEdgeAndBack(const char* after) {
    HWND icon = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      icon = WindowOf(DemoPid(), kEdgeIconWindowClass);
      return icon && !::IsWindowVisible(Demo());
    })) << after << " did not hide the window behind an icon at the screen edge";
    ASSERT_TRUE(ClickFor(Middle(icon), [&] { return ::IsWindowVisible(Demo()) != FALSE; }))
        << "the edge icon does not bring the window back";
    ASSERT_TRUE(Fenced(Demo()));
  }
  // The demo window hidden behind its notification-area icon, and brought back by a click on
  // that icon.
  void HiddenInTheTrayAndBack(const char* after) {
    testing::ColourFound icon;
    ASSERT_TRUE(WaitUntil([&] {
      return !::IsWindowVisible(Demo()) &&
             OneIconOf(icon = testing::FindColour(NotificationAreaRect(), testwindow::kIconFill));
    })) << after << " did not hide the window behind an icon in the notification area";
    ASSERT_TRUE(ClickFor(icon.Centre(), [&] { return ::IsWindowVisible(Demo()) != FALSE; }))
        << "the tray icon does not bring the window back";
    ASSERT_TRUE(Fenced(Demo()));
  }

  // Brought back from the notification area when the delayed minimize of an earlier step hid
  // it: by the timed fence, that had its turn.
  void BackFromTheTrayIfHidden(const char* after) {
    ASSERT_TRUE(Fenced(Demo(), kAgentTimersMs));
    if (!::IsWindowVisible(Demo())) {
      ASSERT_NO_FATAL_FAILURE(HiddenInTheTrayAndBack(after));
    }
  }

  // The rule's hot key pressed over the demo window. The center holds the key (another program
  // cannot take it) and hands a press to the window in front only while its registry knows that
  // window as one of a rule's.
  void PressTheRulesHotKey() {
    ASSERT_TRUE(WaitUntil([] {
      const bool taken = ::RegisterHotKey(nullptr, 1, kKeyModifiers, kKey) == FALSE;
      if (!taken) ::UnregisterHotKey(nullptr, 1);
      return taken;
    })) << "the center does not hold the rule's hot key";
    std::optional<Params> item;
    ASSERT_TRUE(WaitUntil([&] {
      item = WindowItemParams(Demo());
      return item && (*item)["window_rule_name"] == "Cadrelle demo";
    })) << "the center's registry item of the demo window: " << Describe(item);
    ASSERT_NO_FATAL_FAILURE(DemoInFront());
    testing::PressChord({VK_CONTROL, VK_SHIFT, static_cast<WORD>(kKey)});
  }

  // The demo window's menu opened as Alt+Space opens it: the items it shows, as the demo
  // program reports them when the menu opens (the hook library adds a rule's items before the
  // window sees that), once the menu's window shows.
  void OpenWindowMenu(std::vector<std::string>& items) {
    ASSERT_NO_FATAL_FAILURE(DemoInFront());
    ASSERT_TRUE(::PostMessageW(Demo(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE));
    const std::optional<std::string> line =
        demos_.front().process->WaitFor("system menu ", static_cast<DWORD>(std::chrono::milliseconds(kStepLimit).count()));
    ASSERT_TRUE(line) << "the window menu did not open; " << KeyboardTarget();
    items.clear();
    std::istringstream list(line->substr(std::string("system menu ").size()));
    for (std::string item; std::getline(list, item, '|');) items.push_back(item);
    ASSERT_TRUE(WaitUntil([] { return MenuWindow() != nullptr; })) << "the window menu does not show; " << KeyboardTarget();
  }
  static std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " | ") + item;
    return text;
  }
  // The demo window's thread is no longer in a menu's loop.
  bool OutOfTheMenu() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(Demo(), nullptr), &info) &&
           !(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) && MenuCount() == 0;
  }
  // The window menu closed by Escape: the first closes the shown menu, and where that leaves
  // the window's menu level selected (Wine's window menu opened from the keyboard), the second
  // leaves it; once out of the menu, the demo window takes an Escape without a reaction.
  void CloseWindowMenu() {
    TypeKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitUntil([] { return MenuCount() == 0; })) << "Escape does not close the window menu";
    TypeKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return OutOfTheMenu(); })) << "Escape does not end the window menu; " << KeyboardTarget();
  }
  // The window menu has the item or not; closed again.
  void WindowMenuHolds(bool holds, const char* wanted = kWindowMenuItem) {
    std::vector<std::string> items;
    ASSERT_NO_FATAL_FAILURE(OpenWindowMenu(items));
    const bool found =
        std::any_of(items.begin(), items.end(), [&](const std::string& item) { return IsItem(item, wanted); });
    ASSERT_NO_FATAL_FAILURE(CloseWindowMenu());
    ASSERT_EQ(found, holds) << "the window menu shows: " << Listed(items);
  }
  // The rule's item chosen from the window menu by the keys a user types: Home to the first
  // item (whether the menu opens with one selected differs), Down to the rule's, Return.
  void ChooseTheRulesWindowMenuItem(const char* wanted = kWindowMenuItem) {
    std::vector<std::string> items;
    ASSERT_NO_FATAL_FAILURE(OpenWindowMenu(items));
    std::vector<WORD> keys{VK_HOME};
    bool found = false;
    for (const std::string& item : items) {
      if (IsItem(item, wanted)) {
        found = true;
        break;
      }
      if (item != "-") keys.push_back(VK_DOWN);
    }
    if (!found) {
      ASSERT_NO_FATAL_FAILURE(CloseWindowMenu());
      FAIL() << "the window menu has no item \"" << wanted << "\": " << Listed(items);
    }
    keys.push_back(VK_RETURN);
    TypeKeys(keys);
    ASSERT_TRUE(WaitUntil([&] { return OutOfTheMenu(); }))
        << "the keys did not choose from the window menu: " << Listed(items) << "; " << KeyboardTarget();
  }

  // Closes that program (by its window's close message: the close button's click may minimize).
  void EndAnotherDemo() {
    DemoProgram& demo = demos_.back();
    ::PostMessageW(demo.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(demo.process->WaitExit(10000), 0u);
    demos_.pop_back();
  }

  // The center's event log has a line of the demo window with the text.
  bool Logged(const std::string& text) {
    const std::string handle = ";" + testing::LogHandle(Demo()) + ";";
    return WaitUntil([&] {
      std::istringstream log(ReadFile(config_ + L"CenterEvents.log"));
      for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos && line.find(handle) != std::string::npos) return true;
      return false;
    });
  }
  std::size_t LogCount(const std::string& text) const {
    const std::string log = ReadFile(config_ + L"CenterEvents.log");
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  // A window of the test that no rule takes, put in front to take the focus from the demo
  // window.
  void BystanderInFront() {
    if (!bystander_) {
      bystander_ = ::CreateWindowExW(0, L"STATIC", L"Cadrelle bystander", WS_OVERLAPPEDWINDOW, 520, 380, 200, 120,
                                     nullptr, nullptr, nullptr, nullptr);
      ::ShowWindow(bystander_, SW_SHOWNOACTIVATE);
    }
    ASSERT_TRUE(WaitUntil([&] {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (::GetForegroundWindow() != bystander_) ::SetForegroundWindow(bystander_);
      return ::GetForegroundWindow() == bystander_;
    })) << "the bystander does not come to the front; " << KeyboardTarget();
  }

  HWND bystander_ = nullptr;
};

// The minimize button's icon at the screen edge and the rule's own hot key switched on, the
// window menu's items (the demo rule has them) off; then the other way round.
TEST_F(RuleKindsEndToEnd, TheScreenEdgeTheOwnHotKeyAndTheWindowMenuComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(StartForConfiguration());
  ASSERT_NO_FATAL_FAILURE(WindowMenuHolds(true));

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) {
    ASSERT_NO_FATAL_FAILURE(Choose(window, kMinimizeBox, VK_DOWN, L"at the screen edge"));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kWindowMenuBox, false));
    ASSERT_NO_FATAL_FAILURE(SetOwnHotKey(window));
  }));
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  const POINT button = MinimizeButton(Demo());
  ASSERT_GE(button.x, 0);
  ASSERT_TRUE(ClickFor(button, [&] { return !::IsWindowVisible(Demo()) || ::IsIconic(Demo()); }));
  ASSERT_NO_FATAL_FAILURE(HiddenAtTheEdgeAndBack("the minimize button"));
  // The hot key sends the minimize, which goes where the minimize button's goes.
  ASSERT_NO_FATAL_FAILURE(PressTheRulesHotKey());
  ASSERT_NO_FATAL_FAILURE(HiddenAtTheEdgeAndBack("the rule's hot key"));
  ASSERT_NO_FATAL_FAILURE(WindowMenuHolds(false));

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) {
    ASSERT_NO_FATAL_FAILURE(Choose(window, kMinimizeBox, VK_UP, L"in the notification area"));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kWindowMenuBox, true));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kHotKeyBox, false));
  }));
  EXPECT_TRUE(MinimizeTurns(true)) << "the minimize button does not hide the window behind a tray icon";
  ASSERT_NO_FATAL_FAILURE(ChooseTheRulesWindowMenuItem());
  ASSERT_NO_FATAL_FAILURE(HiddenInTheTrayAndBack("the window menu's item"));
  // The hot key is free: this test can take it, and its press over the demo window comes here;
  // by the fence the window has handled all the press gave it.
  ASSERT_TRUE(WaitUntil([] { return ::RegisterHotKey(nullptr, 1, kKeyModifiers, kKey) != FALSE; }))
      << "the center still holds the rule's hot key";
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  testing::PressChord({VK_CONTROL, VK_SHIFT, static_cast<WORD>(kKey)});
  EXPECT_TRUE(WaitUntil([] {
    MSG msg;
    return ::PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE;
  })) << "the press did not come to the test";
  ::UnregisterHotKey(nullptr, 1);
  ASSERT_TRUE(Fenced(Demo()));
  EXPECT_TRUE(::IsWindowVisible(Demo()) && !::IsIconic(Demo())) << "the hot key still minimizes the window";
}

// The taskbar button removed, the close button minimizing and a new window started minimized
// switched on; then off again.
TEST_F(RuleKindsEndToEnd, TheTaskbarButtonTheCloseButtonAndANewWindowsStartComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(StartForConfiguration());
  const std::string removed = ";TEARemoveFromTaskbarAction;REMOVEFROMTASKBAR;";
  const std::string addedBack = ";TEARemoveFromTaskbarAction;ADDTOTASKBAR;DetachWindow;";
  ASSERT_EQ(LogCount(removed), 0u);

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) {
    ASSERT_NO_FATAL_FAILURE(Switch(window, kTaskbarBox, true));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kCloseBox, true));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kRunModeBox, true));
    ASSERT_NO_FATAL_FAILURE(Choose(window, kRunModeBox, VK_DOWN, L"minimized"));
  }));
  // The rule attached anew to the window as to a new one: the taskbar button went, and its
  // start minimized it, to where its minimize goes (the notification area).
  EXPECT_TRUE(Logged(removed)) << "no removal from the taskbar was logged";
  ASSERT_NO_FATAL_FAILURE(HiddenInTheTrayAndBack("the rule's new window start"));
  // The close button minimizes instead of closing.
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  const POINT close = CaptionButton(Demo(), HTCLOSE);
  ASSERT_GE(close.x, 0);
  ASSERT_TRUE(ClickFor(close, [&] { return !::IsWindowVisible(Demo()); }));
  ASSERT_NO_FATAL_FAILURE(HiddenInTheTrayAndBack("the close button"));
  EXPECT_EQ(demos_.front().process->WaitExit(0), STILL_ACTIVE) << "the close button closed the program";
  // A new window of the rule comes up minimized.
  const HWND started = StartDemoWindow(L"Cadrelle demo window 2");
  ASSERT_TRUE(started);
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(started) != FALSE; })) << "the new window is not minimized";
  EndAnotherDemo();

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) {
    ASSERT_NO_FATAL_FAILURE(Switch(window, kTaskbarBox, false));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kCloseBox, false));
    ASSERT_NO_FATAL_FAILURE(Switch(window, kRunModeBox, false));
  }));
  // The rule of the window changed: its old taskbar action gave the button back as it went.
  EXPECT_TRUE(Logged(addedBack)) << "the taskbar button was not given back";
  // A new window starts as it is; by the fence, its start's delayed agents had their turn.
  const HWND plain = StartDemoWindow(L"Cadrelle demo window 3");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(WaitUntil([&] { return RuleCrc(plain).has_value(); })) << "the new window did not take the rule";
  ASSERT_TRUE(Fenced(plain, kAgentTimersMs));
  EXPECT_FALSE(::IsIconic(plain)) << "the new window still starts minimized";
  EndAnotherDemo();
  // The close button closes the window again, and the program ends with it.
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  const POINT closeAgain = CaptionButton(Demo(), HTCLOSE);
  ASSERT_GE(closeAgain.x, 0);
  ASSERT_TRUE(Click(closeAgain));
  EXPECT_EQ(demos_.front().process->WaitExit(30000), 0u) << "the close button does not close the window";
}

// The minimize when the window loses the focus, switched on and off.
TEST_F(RuleKindsEndToEnd, TheLossOfTheFocusMinimizesOnlyWhileSwitchedOn) {
  ASSERT_NO_FATAL_FAILURE(StartForConfiguration());
  // Before: the loss of the focus leaves the window alone.
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  ASSERT_NO_FATAL_FAILURE(BystanderInFront());
  ASSERT_TRUE(Fenced(Demo(), kAgentTimersMs));
  ASSERT_TRUE(::IsWindowVisible(Demo()) && !::IsIconic(Demo())) << "the demo rule minimizes a window losing the focus";

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) { ASSERT_NO_FATAL_FAILURE(Switch(window, kInactiveBox, true)); }));
  // A window that is not in front as the rule attaches counts as one that lost the focus: the
  // rule's window had it then, or not, as the activation went on closing.
  ASSERT_NO_FATAL_FAILURE(BackFromTheTrayIfHidden("the rule attaching behind another window"));
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  ASSERT_NO_FATAL_FAILURE(BystanderInFront());
  ASSERT_NO_FATAL_FAILURE(HiddenInTheTrayAndBack("the loss of the focus"));

  // The rule's window takes the focus from the demo window as it opens, which hides it once
  // more (and the rule going may bring it back).
  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) { ASSERT_NO_FATAL_FAILURE(Switch(window, kInactiveBox, false)); }));
  ASSERT_NO_FATAL_FAILURE(BackFromTheTrayIfHidden("the rule's window taking the focus"));
  ASSERT_NO_FATAL_FAILURE(DemoInFront());
  ASSERT_NO_FATAL_FAILURE(BystanderInFront());
  ASSERT_TRUE(Fenced(Demo(), kAgentTimersMs));
  EXPECT_TRUE(::IsWindowVisible(Demo()) && !::IsIconic(Demo())) << "the window still minimizes when it loses the focus";
}

// A rule written by hand with a combination its window does not offer (the window menu's item
// minimizes to the screen edge, the minimize button to the notification area) acts so, and
// acts the same after an unrelated edit in its window is saved.
TEST_F(RuleKindsEndToEnd, AHandWrittenCombinationActsTheSameAfterAnUnrelatedEdit) {
  std::string document = ReadFile(config_ + L"WindowRules.ini");
  const std::string triggers = "<triggers>\n          <content>\n";
  const std::size_t at = document.find(triggers);
  ASSERT_NE(at, std::string::npos);
  document.insert(at + triggers.size(),
                  R"(<trigger name="WindowMenu"><agents><content><agent name="AltMinimize" minimize_mode="edge"/></content></agents></trigger>
)");
  std::ofstream(std::filesystem::path(config_ + L"WindowRules.ini"), std::ios::binary | std::ios::trunc) << document;
  ASSERT_NO_FATAL_FAILURE(StartForConfiguration());
  const auto actsAsWritten = [&] {
    ASSERT_NO_FATAL_FAILURE(ChooseTheRulesWindowMenuItem(kWindowMenuEdgeItem));
    ASSERT_NO_FATAL_FAILURE(HiddenAtTheEdgeAndBack("the window menu's item"));
    ASSERT_TRUE(MinimizeTurns(true)) << "the minimize button does not hide the window behind a tray icon";
  };
  ASSERT_NO_FATAL_FAILURE(actsAsWritten());

  ASSERT_NO_FATAL_FAILURE(EditRule([&](HWND window) { ASSERT_NO_FATAL_FAILURE(Switch(window, kTaskbarBox, true)); }));
  ASSERT_NO_FATAL_FAILURE(actsAsWritten());
}

}  // namespace
}  // namespace cadrelle

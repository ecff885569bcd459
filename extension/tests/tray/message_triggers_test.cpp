// Message triggers in a hooked program, in the desktop with Wine's taskbar: the create trigger
// once per attachment, the inactivation trigger on real activation changes, and the frame-click
// trigger on mouse input (SendInput) over the window's caption. The probe action reports every
// run with the agent that ran it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/cursor_input.h"

namespace cadrelle::hook::traytest {
namespace {

using testing::HexHandle;
using Lines = std::vector<std::string>;

constexpr char kCreate[] = "CadrelleTriggerCreate";
constexpr char kInactive[] = "CadrelleTriggerInactive";
constexpr char kMouse[] = "CadrelleTriggerMouse";
constexpr char kMouseDouble[] = "CadrelleTriggerDoubleMouse";
constexpr char kCloseClick[] = "CadrelleTriggerCloseClick";
constexpr char kPlainWindow[] = "CadrelleTriggerOther";

std::string ProbeRule(const std::string& trigger, const std::string& agents) {
  return "\\action=PROBEACTION{\\name=A}\\trigger=" + trigger + "{\\name=T" + agents + "}";
}
std::string Agent(const std::string& name, const std::string& params = "") {
  return "\\agent={\\name=" + name + "\\action_name=A\\action_kind=concrete\\operation_name=RUN" + params + "}";
}

// Mouse input of this process, in the desktop the program shares with it: the cursor put by
// the shared MouseTo (absolute input, made again until the cursor stays), and where it is then.
bool MouseAt(POINT point) {
  MouseTo(point);
  POINT now{};
  return ::GetCursorPos(&now) && now.x == point.x && now.y == point.y;
}
// The window a click at the point goes to, by its top-level window.
HWND WindowAt(POINT point) { return ::GetAncestor(::WindowFromPoint(point), GA_ROOT); }
std::string ClassOf(HWND window) {
  wchar_t name[128] = L"";
  ::GetClassNameW(window, name, 128);
  return HexHandle(window) + " " + std::string(name, name + ::wcslen(name));
}
// The cursor on the point, and the click there going to the window: a window of an earlier
// step that is still closing (a menu, a tip) can lie over the caption for a moment and take it.
::testing::AssertionResult MouseOver(HWND window, POINT point) {
  if (!MouseAt(point)) return ::testing::AssertionFailure() << "the cursor did not stay on the point";
  if (!Eventually([&] { return WindowAt(point) == window; }))
    return ::testing::AssertionFailure() << "covered by " << ClassOf(WindowAt(point));
  return ::testing::AssertionSuccess();
}
void Send(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}
// A right click at the point the cursor was put on, the point in its inputs: one without it
// lands where Wine's cursor is when it arrives, now and then a former place again
// (docs/platform.md).
void RightClick(POINT at) { testing::ClickInputAt(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
class MessageTriggers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish({
        {"Create", kCreate, ProbeRule("WMCREATEMESSAGETRIGGER", Agent("OnCreate"))},
        {"Inactive", kInactive,
         ProbeRule("WMINACTIVATEWINDOWMESSAGETRIGGER",
                   Agent("Always") + Agent("NotForOwn", "\\not_execute_action_if_child_window_activate=-1"))},
        {"Mouse", kMouse, ProbeRule("WMNCHITTESTMESSAGETRIGGER", Agent("Right") + Agent("ShiftRight", "\\modifiers=6"))},
        {"MouseDouble", kMouseDouble, ProbeRule("WMNCHITTESTMESSAGETRIGGER", Agent("RightDouble", "\\doubleclick=-1"))},
        {"CloseClick", kCloseClick,
         ProbeRule("WMNCHITTESTMESSAGETRIGGER", Agent("CloseLeft", "\\hot_spot=20\\modifiers=1"))},
    })) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
  }
  HWND ExtendedWindow(const std::string& windowClass, const std::string& options = "") {
    const HWND window = target_.Window(windowClass, windowClass, options);
    return window && center_.Attached(window) ? window : nullptr;
  }
  // The probe's runs reported so far (after everything the program had to do).
  Lines Runs() {
    EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
    Lines runs;
    for (const std::string& line : target_.ProbeLines())
      if (line.rfind("apply ", 0) == 0) runs.push_back(line.substr(6));
    return runs;
  }
  Lines RunsWithin(DWORD milliseconds, std::size_t count) {
    Lines runs;
    const DWORD deadline = ::GetTickCount() + milliseconds;
    while (runs.size() < count && ::GetTickCount() < deadline) {
      if (const auto line = target_.process.WaitFor("probe apply ", 200)) runs.push_back(line->substr(12));
    }
    return runs;
  }

  // Shift down, as the program's thread sees it: keyboard input goes to the foreground
  // window's thread, so the window is made the foreground first; a press that did not reach
  // the program (another window took the foreground) is taken back and given again.
  bool ShiftDownIn(HWND window) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (target_.Do("activate", window, "activated") != "activated") return false;
      if (!Eventually([&] { return ::GetForegroundWindow() == window; })) continue;
      Send({Key(VK_SHIFT, false)});
      if (Eventually([&] { return target_.process.Ask("keys", "keys ") == "keys shift=1"; },
                     std::chrono::seconds(5)))
        return true;
      Send({Key(VK_SHIFT, true)});
    }
    return false;
  }
  static std::string Foreground() {
    return "foreground " + HexHandle(::GetForegroundWindow()) + "\n";
  }

  Center center_;
  testing::ProbeHooks hooks_{L"extendprobe.dll"};
  Target target_;
};

TEST_F(MessageTriggers, TheCreateTriggerRunsOncePerAttachment) {
  const HWND window = ExtendedWindow(kCreate);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A OnCreate"});
  target_.Do("settext", window, "textset", " " + Hex("New caption"));
  EXPECT_EQ(Runs(), Lines{});
  // A new publication with the same rule: the window is attached anew.
  ASSERT_TRUE(center_.Publish({{"Create2", kCreate, ProbeRule("WMCREATEMESSAGETRIGGER", Agent("OnCreate"))}}));
  center_.SendTo(target_.Pid(), "plugins/RuleDispatcher", 2);
  ASSERT_TRUE(center_.Attached(window));
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A OnCreate"});
  EXPECT_EQ(Runs(), Lines{});
}

TEST_F(MessageTriggers, TheInactivationTriggerRunsAfterTheActivationChangeAndSparesTheWindowsOwnDialog) {
  const HWND window = ExtendedWindow(kInactive);
  ASSERT_TRUE(window) << center_.process.Transcript();
  // Shown in the background: inactive from the start.
  EXPECT_EQ(RunsWithin(10000, 2), (Lines{"A Always", "A NotForOwn"}));

  const HWND other = target_.Window(kPlainWindow, "Other");
  ASSERT_TRUE(other);
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  EXPECT_EQ(Runs(), Lines{});
  // Even without a lag the agents wait for the activation change to finish: their runs come
  // after the command's answer.
  target_.process.Send("activate " + HexHandle(other));
  ASSERT_TRUE(target_.process.WaitFor("activated"));
  EXPECT_EQ(RunsWithin(10000, 2), (Lines{"A Always", "A NotForOwn"}));

  // The window's own dialog takes the activation: only the agent that does not mind runs.
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  EXPECT_EQ(Runs(), Lines{});
  const HWND dialog = target_.Window(kPlainWindow, "Dialog", "owner=" + HexHandle(window));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(target_.Do("activate", dialog, "activated"), "activated");
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A Always"});
  EXPECT_EQ(Runs(), Lines{});
}

POINT CaptionPoint(HWND window, int fromLeft = 60) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return {rect.left + fromLeft, rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
}

LRESULT HitTest(HWND window, POINT point) {
  DWORD_PTR hit = 0;
  ::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y), SMTO_NORMAL, 5000, &hit);
  return static_cast<LRESULT>(hit);
}

// The middle of the window's close button, by its hit test along the caption; {-1, -1} without one.
POINT CloseButton(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  const LONG y = CaptionPoint(window).y;
  for (LONG x = rect.right - 1; x > rect.left; --x) {
    if (HitTest(window, {x, y}) != HTCLOSE) continue;
    LONG left = x;
    while (left > rect.left && HitTest(window, {left - 1, y}) == HTCLOSE) --left;
    return {(left + x) / 2, y};
  }
  return {-1, -1};
}

bool MenuVisible() {
  HWND menu = nullptr;
  while ((menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)))
    if (::IsWindowVisible(menu)) return true;
  return false;
}
// The window menu the program shows, once visible; once closed again.
bool WindowMenuShown() { return Eventually(MenuVisible); }
bool WindowMenuGone() { return Eventually([] { return !MenuVisible(); }); }

TEST_F(MessageTriggers, ARightClickOnTheCaptionRunsItsAgentInsteadOfTheWindowMenu) {
  const HWND window = ExtendedWindow(kMouse);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  const POINT caption = CaptionPoint(window);
  ASSERT_EQ(HitTest(window, caption), HTCAPTION);
  ASSERT_TRUE(MouseOver(window, caption));
  RightClick(caption);
  EXPECT_EQ(RunsWithin(20000, 1), Lines{"A Right"}) << target_.process.Transcript();
  // No window menu holds the program: it answers at once.
  EXPECT_EQ(Runs(), Lines{});

  // Shift + right click is another agent's. The program reads Shift from its own thread's key
  // state, which only the keyboard input its thread took sets: the click comes once the
  // program has the press, and Shift stays down until the agent ran. A click without Shift at
  // the same point within the double-click time would be a double click of the first one: it
  // lands elsewhere on the caption.
  const POINT other = CaptionPoint(window, 100);
  ASSERT_EQ(HitTest(window, other), HTCAPTION);
  ASSERT_TRUE(MouseOver(window, other));
  ASSERT_TRUE(ShiftDownIn(window)) << Foreground() << target_.process.Transcript();
  RightClick(other);
  EXPECT_EQ(RunsWithin(20000, 1), Lines{"A ShiftRight"}) << target_.process.Transcript();
  Send({Key(VK_SHIFT, true)});
  EXPECT_EQ(Runs(), Lines{});
}

TEST_F(MessageTriggers, ACaptionAgentForTheRightDoubleClickLetsASingleClickOpenTheWindowMenuLater) {
  const HWND window = ExtendedWindow(kMouseDouble);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  const POINT caption = CaptionPoint(window);
  ASSERT_TRUE(MouseOver(window, caption));
  RightClick(caption);
  EXPECT_TRUE(WindowMenuShown()) << target_.process.Transcript();
  // The menu's own loop would take the next clicks (and the program's commands): it is gone
  // before they come.
  Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
  EXPECT_TRUE(WindowMenuGone());
  EXPECT_EQ(Runs(), Lines{});

  testing::DoubleClickInputAt(caption, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  // The double click runs the agent.
  EXPECT_EQ(RunsWithin(20000, 1), Lines{"A RightDouble"}) << target_.process.Transcript();
  EXPECT_EQ(Runs(), Lines{});
}

// A left release in the client area's coordinates, as a caption button's capture brings it, is
// taken where it came, whatever the cursor shows by the time the program handles it: the
// program's thread may come to it late, and under Wine the cursor can still read an earlier
// place (a release on a button of the rule acted as a click on the close button clicked before).
TEST_F(MessageTriggers, AClientReleaseIsTakenWhereItCameNotWhereTheCursorIs) {
  const HWND window = ExtendedWindow(kCloseClick);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const POINT close = CloseButton(window);
  ASSERT_GE(close.x, 0);
  POINT client{20, 20};
  ::ClientToScreen(window, &client);
  ASSERT_EQ(HitTest(window, client), HTCLIENT);
  struct Case {
    const char* what;
    POINT cursor, release;
    Lines runs;
  };
  const Case cases[] = {
      {"a release in the client area, the cursor on the close button", close, client, {}},
      {"a release on the close button, the cursor in the client area", client, close, {"A CloseLeft"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(MouseAt(c.cursor));
    POINT at = c.release;
    ::ScreenToClient(window, &at);
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y), SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(c.runs.empty() ? Runs() : RunsWithin(20000, c.runs.size()), c.runs) << target_.process.Transcript();
    EXPECT_EQ(Runs(), Lines{});
  }
}

}  // namespace
}  // namespace cadrelle::hook::traytest

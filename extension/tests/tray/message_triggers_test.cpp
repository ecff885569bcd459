// Message triggers in a hooked program, in the desktop with Wine's taskbar: the create trigger
// once per attachment, the inactivation trigger on real activation changes, and the frame-click
// trigger on mouse input (SendInput) over the window's caption. The probe action reports every
// run with the agent that ran it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/probe_hooks.h"

namespace cadrelle::hook::traytest {
namespace {

using testing::HexHandle;
using Lines = std::vector<std::string>;

constexpr char kCreate[] = "CadrelleTriggerCreate";
constexpr char kInactive[] = "CadrelleTriggerInactive";
constexpr char kMouse[] = "CadrelleTriggerMouse";
constexpr char kMouseDouble[] = "CadrelleTriggerDoubleMouse";
constexpr char kPlainWindow[] = "CadrelleTriggerOther";

std::string ProbeRule(const std::string& trigger, const std::string& agents) {
  return "\\action=PROBEACTION{\\name=A}\\trigger=" + trigger + "{\\name=T" + agents + "}";
}
std::string Agent(const std::string& name, const std::string& params = "") {
  return "\\agent={\\name=" + name + "\\action_name=A\\action_kind=concrete\\operation_name=RUN" + params + "}";
}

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
    target_.process.Ask("fence", "fenced");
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

// Mouse input of this process, in the desktop the program shares with it.
void MouseAt(POINT point) { ::SetCursorPos(point.x, point.y); }
void Send(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
INPUT Button(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}
INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}
void RightClick() { Send({Button(MOUSEEVENTF_RIGHTDOWN), Button(MOUSEEVENTF_RIGHTUP)}); }

POINT CaptionPoint(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return {rect.left + 60, rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
}

// The window menu the program shows, once visible.
bool WindowMenuShown() {
  return Eventually([] {
    HWND menu = nullptr;
    while ((menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)))
      if (::IsWindowVisible(menu)) return true;
    return false;
  });
}

TEST_F(MessageTriggers, ARightClickOnTheCaptionRunsItsAgentInsteadOfTheWindowMenu) {
  const HWND window = ExtendedWindow(kMouse);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  const POINT caption = CaptionPoint(window);
  DWORD_PTR hit = 0;
  ::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y), SMTO_NORMAL, 5000, &hit);
  ASSERT_EQ(hit, static_cast<DWORD_PTR>(HTCAPTION));
  MouseAt(caption);
  RightClick();
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A Right"});
  // No window menu holds the program: it answers at once.
  EXPECT_EQ(Runs(), Lines{});

  // Shift + right click is another agent's.
  Send({Key(VK_SHIFT, false), Button(MOUSEEVENTF_RIGHTDOWN), Button(MOUSEEVENTF_RIGHTUP), Key(VK_SHIFT, true)});
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A ShiftRight"});
  EXPECT_EQ(Runs(), Lines{});
}

TEST_F(MessageTriggers, ACaptionAgentForTheRightDoubleClickLetsASingleClickOpenTheWindowMenuLater) {
  const HWND window = ExtendedWindow(kMouseDouble);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(target_.Do("activate", window, "activated"), "activated");
  MouseAt(CaptionPoint(window));
  RightClick();
  EXPECT_TRUE(WindowMenuShown());
  Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
  EXPECT_EQ(Runs(), Lines{});

  RightClick();
  RightClick();
  // The double click runs the agent.
  EXPECT_EQ(RunsWithin(10000, 1), Lines{"A RightDouble"});
  EXPECT_EQ(Runs(), Lines{});
}

}  // namespace
}  // namespace cadrelle::hook::traytest

// Window extenders in a hooked program: a stand-in center publishes a rule with probe parts,
// the test build of the hook library with the window extension (extendprobe.dll) is hooked
// into a test program (extendtarget.exe), and the program's matched windows are extended by
// the rule dispatcher there; the probe parts report what they see on the program's output,
// the extenders' event-log lines reach the center's EventLogger.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/tests/helpers/hooked_target.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;
using testing::ScopedAppVersion;

constexpr wchar_t kProbeLibrary[] = L"extendprobe.dll";
constexpr char kEventLogLine[] = "notify EventLogger 75 ";
constexpr char kProbeClass[] = "CadrelleExtendProbe";

std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

// A rule whose window gets a probe action (with more pairs of its own) and two probe
// triggers; the second consumes the watched message.
std::string ProbeRuleText(const std::string& ruleName, const std::string& actionPairs) {
  return "\\window_rule_name=" + Hex(ruleName) + "\\action=PROBEACTION{\\name=A" + actionPairs +
         "}\\trigger=PROBETRIGGER{\\name=T1}\\trigger=PROBETRIGGER{\\name=T2\\consume=1}";
}

class Center {
 public:
  bool Start() {
    return testing::StartStandInCenter(process) && process.Ask("eventlog 1", "eventlog");
  }
  // One rule matched by the window class.
  bool Publish(const std::string& ruleName, const std::string& windowClass, const std::string& actionPairs = "") {
    const auto line = process.Ask("publishraw " + Hex(ruleName) + " " + Hex(windowClass) + " " +
                                      Hex(ProbeRuleText(ruleName, actionPairs)),
                                  "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  // One rule of the given text matched by the window class.
  bool PublishText(const std::string& ruleName, const std::string& windowClass, const std::string& text) {
    const auto line =
        process.Ask("publishraw " + Hex(ruleName) + " " + Hex(windowClass) + " " + Hex(text), "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  void SendTo(DWORD pid, const std::string& receiver, int code) {
    process.Ask("sendto " + std::to_string(pid) + " " + receiver + " " + std::to_string(code) + " -", "sendto-sent");
  }
  // The text of the next event-log line (without the sender's process and thread ids).
  std::string NextLogLine() {
    const auto line = process.WaitFor(kEventLogLine, 20000);
    if (!line) return "no line";
    std::string text = line->substr(std::string(kEventLogLine).size());
    for (int i = 0; i < 2; ++i) text.erase(std::min(text.size(), text.find_last_of(' ')));
    return text.size() > 18 ? text.substr(18) : text;
  }

  ChildProcess process;
};

// The target program, optionally run as a copy under another name; registered with the center
// once it wrote "probe command 33", from when on the attach lines reach the center.
class Target : public testing::HookedTarget {
 public:
  Target() : HookedTarget({L"extendtarget.exe", kProbeLibrary, L"extend", "probe command 33"}) {}
  // A new shown window; its handle.
  HWND Window(const std::string& windowClass, const std::string& caption) {
    const auto line = process.Ask("window " + windowClass + " " + Hex(caption), "window ");
    return line ? testing::ParseHandle(line->substr(7)) : nullptr;
  }
  std::string Do(const std::string& command, HWND window, const std::string& answer, const std::string& extra = "") {
    return process.Ask(command + " " + testing::HexHandle(window) + extra, answer).value_or("no answer");
  }
  // The probe lines reported so far and not yet taken, in order.
  std::vector<std::string> ProbeLines() {
    std::vector<std::string> lines;
    while (const auto line = process.WaitFor("probe ", 0)) lines.push_back(line->substr(6));
    return lines;
  }
};

class ExtendersInAHookedProgram : public ::testing::Test {
 protected:
  void Run(const wchar_t* runAs = nullptr, const std::string& windowClass = kProbeClass,
           const std::string& actionPairs = "") {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish("Probe", windowClass, actionPairs)) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start(runAs)) << target_.process.Transcript();
  }
  // The same with a rule of its own text.
  void RunText(const wchar_t* runAs, const std::string& windowClass, const std::string& ruleName,
               const std::string& text, const std::wstring& options = L"") {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.PublishText(ruleName, windowClass, text)) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start(runAs, options)) << target_.process.Transcript();
  }
  static LRESULT AskExtended(HWND window) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, ::RegisterWindowMessageW(kServiceMessageName), 10, 0, SMTO_NORMAL, 5000, &answer);
    return static_cast<LRESULT>(answer);
  }
  std::string Attached(HWND window, const std::string& rule, const std::string& windowClass = kProbeClass) {
    return rule + ";" + windowClass + ";" + testing::LogHandle(window) + ";TWindowExtender;AttachWindow;-";
  }
  std::string Watched() const { return std::to_string(probe::kWatchedMessage); }

  Center center_;
  testing::ProbeHooks hooks_{kProbeLibrary};
  Target target_;
};

TEST_F(ExtendersInAHookedProgram, AMatchedWindowIsExtendedUntilItsRuleChangesOrTheCenterGoes) {
  ASSERT_NO_FATAL_FAILURE(Run());
  const HWND window = target_.Window(kProbeClass, "Probe");
  ASSERT_TRUE(window);
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Probe")) << center_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"attach A", "attach T1", "attach T2"}));
  EXPECT_EQ(AskExtended(window), 42);
  EXPECT_EQ(target_.Do("proc", window, "proc "), "proc other");

  // The second trigger consumes the message: the window's procedure never sees it, and both
  // triggers see it afterwards as consumed.
  EXPECT_EQ(target_.Do("send", window, "sent ", " " + Watched()), "sent result=0 seen=0 error=0");
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"before T1", "before T2", "after T1 1", "after T2 1"}));

  // A new publication changed the window's rule: its extender goes, a new one follows. The
  // release request runs in the old extender's window procedure, which offers the window
  // again there: the new extender attaches before the call returns and lets the old one go.
  ASSERT_TRUE(center_.Publish("Reprobe", kProbeClass)) << center_.process.Transcript();
  center_.SendTo(target_.Pid(), "plugins/RuleDispatcher", 2);
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Reprobe")) << center_.process.Transcript();
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"detach T2", "detach T1", "detach A", "attach A",
                                                            "attach T1", "attach T2", "freed T2", "freed T1",
                                                            "freed A"}));

  // The center went away: every extender of the program is released.
  center_.process.Ask("suspend", "suspended");
  ASSERT_TRUE(target_.process.WaitFor("probe command 3", 20000)) << target_.process.Transcript();
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"detach T2", "detach T1", "detach A", "freed T2",
                                                            "freed T1", "freed A"}));
  EXPECT_NE(AskExtended(window), 42);
  EXPECT_EQ(target_.Do("send", window, "sent ", " " + Watched()), "sent result=0 seen=1 error=0");
}

TEST_F(ExtendersInAHookedProgram, AWinboxWindowIsServedThroughTheThreadHooks) {
  ASSERT_NO_FATAL_FAILURE(Run(L"winbox.exe"));
  const HWND window = target_.Window(kProbeClass, "Probe");
  ASSERT_TRUE(window);
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Probe")) << center_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"attach A", "attach T1", "attach T2"}));
  EXPECT_EQ(target_.Do("mark", window, "mark "), "mark 1");
  EXPECT_EQ(target_.Do("proc", window, "proc "), "proc class");
  EXPECT_NE(AskExtended(window), 42);
  // The hooks hand the message to the extender before and after the window's procedure,
  // which runs all the same.
  EXPECT_EQ(target_.Do("send", window, "sent ", " " + Watched()), "sent result=0 seen=1 error=0");
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"before T1", "before T2", "after T1 1", "after T2 1"}));
}

// The frame of a packaged application in its host (run as Windows 10): presses on its input
// window over the caption are the caption's double clicks for the rule's parts, and the frame
// shows the package's icons (Wine has no packages: the default icon) while the program's own
// icons stay alive and come back when the extender goes.
TEST_F(ExtendersInAHookedProgram, AnApplicationFramesInputWindowGivesCaptionDoubleClicks) {
  const wchar_t kHost[] = L"applicationframehost.exe";
  const ScopedAppVersion win10(kHost, L"win10");
  const std::string frame = "ApplicationFrameWindow";
  const std::string text = "\\window_rule_name=" + Hex("Frame") + "\\trigger=PROBETRIGGER{\\name=D\\watch=" +
                           std::to_string(WM_NCLBUTTONDBLCLK) + "\\wparam=" + std::to_string(HTCAPTION) +
                           "\\consume=1}";
  ASSERT_NO_FATAL_FAILURE(RunText(kHost, frame, "Frame", text));
  const auto made = target_.process.Ask("window " + frame + " " + Hex("Frame") + " hidden colour=ff0000", "window ");
  ASSERT_TRUE(made);
  const HWND window = testing::ParseHandle(made->substr(7));
  const auto child = target_.process.Ask("child " + testing::HexHandle(window) + " ApplicationFrameInputSinkWindow 0 0 200 100",
                                         "child ");
  ASSERT_TRUE(child);
  const HWND sink = testing::ParseHandle(child->substr(6));
  ASSERT_TRUE(sink);
  target_.Do("show", window, "shown");
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Frame", frame)) << center_.process.Transcript();
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), std::vector<std::string>{"attach D"});
  EXPECT_EQ(target_.Do("icons", window, "icons "), "icons big=other small=other ownvalid=1");

  RECT r{};
  ASSERT_TRUE(::GetWindowRect(window, &r));
  // The presses carry a point of the caption (in the input window's coordinates); the cursor
  // is elsewhere by the time they are handled, which decides nothing.
  POINT caption{r.left + (r.right - r.left) / 3, r.top + 2 * ::GetSystemMetrics(SM_CYFRAME) + 2};
  ASSERT_TRUE(::ScreenToClient(sink, &caption));
  ASSERT_TRUE(::SetCursorPos(r.right + 10, r.bottom + 10));
  const std::string press =
      " " + std::to_string(WM_LBUTTONDOWN) + " " + std::to_string(static_cast<DWORD>(MAKELPARAM(caption.x, caption.y)));
  // The first press reaches the input window; the second is the caption's double click, which
  // the trigger consumed; a third one right after is swallowed.
  EXPECT_EQ(target_.Do("send", sink, "sent ", press), "sent result=0 seen=1 error=0");
  EXPECT_EQ(target_.Do("send", sink, "sent ", press), "sent result=0 seen=0 error=0");
  EXPECT_EQ(target_.Do("send", sink, "sent ", press), "sent result=0 seen=0 error=0");
  EXPECT_EQ(target_.ProbeLines(), std::vector<std::string>{"before D"});

  // The center went away: the extender gives the window its own icons back.
  center_.process.Ask("suspend", "suspended");
  ASSERT_TRUE(target_.process.WaitFor("probe command 3", 20000)) << target_.process.Transcript();
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.Do("icons", window, "icons "), "icons big=own small=own ownvalid=1");
  EXPECT_EQ(target_.Do("send", sink, "sent ", press), "sent result=0 seen=1 error=0");
}

// The screen's DPI as the programs started while it lives read it.
class ScopedScreenDpi {
 public:
  explicit ScopedScreenDpi(DWORD dpi) {
    DWORD size = sizeof(previous_);
    had_ = ::RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &previous_, &size) ==
           ERROR_SUCCESS;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
  }
  ~ScopedScreenDpi() {
    if (had_)
      ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &previous_, sizeof(previous_));
    else
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
  }
  ScopedScreenDpi(const ScopedScreenDpi&) = delete;
  ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

 private:
  static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
  DWORD previous_ = 0;
  bool had_ = false;
};

// At 144 DPI on Windows 10 an Office ribbon may start two pixels above the client area; one at
// the window's very top is the menu bar only in a host with mso.dll loaded.
class CaptionMenuBarInAHookedProgram : public ExtendersInAHookedProgram,
                                       public ::testing::WithParamInterface<bool> {};

TEST_P(CaptionMenuBarInAHookedProgram, ARibbonAtTheWindowsTopCountsOnlyInOffice) {
  const bool mso = GetParam();
  const wchar_t kHost[] = L"officeapp.exe";
  const ScopedAppVersion win10(kHost, L"win10");
  const std::string frame = "CadrelleOfficeFrame";
  const std::string text = "\\window_rule_name=" + Hex("Office") + "\\trigger=PROBETRIGGER{\\name=M\\menubar=1}";
  std::wstring options = L" dpiaware";
  if (mso) options += L" \"preload=" + ProgramFolder() + L"mso.dll\"";
  {
    const ScopedScreenDpi dpi(144);
    ASSERT_NO_FATAL_FAILURE(RunText(kHost, frame, "Office", text, options));
  }
  const auto made = target_.process.Ask("window " + frame + " " + Hex("Office") + " hidden", "window ");
  ASSERT_TRUE(made);
  const HWND window = testing::ParseHandle(made->substr(7));
  // The ribbon at the window's top is made first and looked at first; the one two pixels above
  // the client area is taken when the first is not.
  const auto top = target_.process.Ask("child " + testing::HexHandle(window) + " NetUIHWND 0 w0 200 30", "child ");
  const auto below = target_.process.Ask("child " + testing::HexHandle(window) + " NetUIHWND 0 -2 200 30", "child ");
  ASSERT_TRUE(below && top);
  target_.Do("show", window, "shown");
  const auto subclassed = target_.process.WaitFor("probe subclassed M ", 20000);
  ASSERT_TRUE(subclassed) << target_.process.Transcript();
  EXPECT_EQ(subclassed->substr(std::string("probe subclassed M ").size()), (mso ? *top : *below).substr(6));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMso, CaptionMenuBarInAHookedProgram, ::testing::Bool());

// A ribbon child that covers the caption (found by the menu-bar search of the frame-click
// trigger): presses on it while the cursor is over the caption are the caption's presses for
// the caption's mouse agents.
TEST_F(ExtendersInAHookedProgram, CaptionMouseAgentsFireOverARibbonChild) {
  const std::string frame = "CadrelleRibbonFrame";
  const std::string text = "\\window_rule_name=" + Hex("Ribbon") +
                           "\\action=PROBEACTION{\\name=A}\\trigger=WMNCHITTESTMESSAGETRIGGER{\\name=T"
                           "\\agent={\\name=Right\\action_name=A\\action_kind=concrete\\operation_name=RUN}}";
  ASSERT_NO_FATAL_FAILURE(RunText(nullptr, frame, "Ribbon", text));
  const HWND window = target_.Window(frame, "Ribbon");
  ASSERT_TRUE(window);
  const auto child = target_.process.Ask("child " + testing::HexHandle(window) + " NetUIHWND 0 0 200 30", "child ");
  ASSERT_TRUE(child);
  const HWND ribbon = testing::ParseHandle(child->substr(6));
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Ribbon", frame)) << center_.process.Transcript();
  RECT r{};
  ASSERT_TRUE(::GetWindowRect(window, &r));
  // The presses come to the ribbon at a point of the caption (in the ribbon's coordinates), as
  // they come to a ribbon that covers the caption; the cursor is elsewhere by the time they are
  // handled, which decides nothing.
  POINT caption{r.left + 60, r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
  ASSERT_TRUE(::ScreenToClient(ribbon, &caption));
  ASSERT_TRUE(::SetCursorPos(r.right + 10, r.bottom + 10));
  const std::string at = " " + std::to_string(static_cast<DWORD>(MAKELPARAM(caption.x, caption.y)));
  // The search takes the ribbon within its first attempts; until then its presses are its own.
  const std::string down = " " + std::to_string(WM_RBUTTONDOWN) + at;
  const std::string up = " " + std::to_string(WM_RBUTTONUP) + at;
  // A press the ribbon handled itself is let go at its own corner: a release over the caption
  // would open the window menu there.
  const std::string upAtCorner = " " + std::to_string(WM_RBUTTONUP);
  bool applied = false;
  const DWORD deadline = ::GetTickCount() + 10000;
  while (!applied && ::GetTickCount() < deadline) {
    if (target_.Do("send", ribbon, "sent ", down) != "sent result=0 seen=0 error=0") {
      target_.Do("send", ribbon, "sent ", upAtCorner);
      continue;
    }
    target_.Do("send", ribbon, "sent ", up);
    applied = target_.process.WaitFor("probe apply A Right", 300).has_value();
  }
  EXPECT_TRUE(applied) << target_.process.Transcript();
  // Taken by the agent: the ribbon's own procedure no longer sees the press.
  EXPECT_EQ(target_.Do("send", ribbon, "sent ", down), "sent result=0 seen=0 error=0");
}

// This host's own timers on its windows start at low ids: the extender's start at 100 (they
// start at 0 elsewhere, extender_test.cpp).
TEST_F(ExtendersInAHookedProgram, InWinprojTheExtendersTimerIdsStartAt100) {
  ASSERT_NO_FATAL_FAILURE(Run(L"winproj.exe", kProbeClass, "\\timer=1"));
  const HWND window = target_.Window(kProbeClass, "Probe");
  ASSERT_TRUE(window);
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Probe")) << center_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"attach A", "timer A 100", "attach T1", "attach T2"}));
  EXPECT_EQ(AskExtended(window), 42);
}

// This launcher's window drops the extender's subclassing when its style changes; the extender
// notices the change and has the thread hooks release the window and extend it afresh.
TEST_F(ExtendersInAHookedProgram, AWindowThatDropsItsSubclassingOnAStyleChangeIsExtendedAfresh) {
  const std::string launcher = "LaunchUnrealUWindowsClient";
  ASSERT_NO_FATAL_FAILURE(Run(nullptr, launcher));
  const HWND window = target_.Window(launcher, "Launcher");
  ASSERT_TRUE(window);
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Probe", launcher)) << center_.process.Transcript();
  target_.Do("style", window, "styled");
  EXPECT_EQ(center_.NextLogLine(), Attached(window, "Probe", launcher)) << center_.process.Transcript();
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.ProbeLines(), (std::vector<std::string>{"attach A", "attach T1", "attach T2", "detach T2",
                                                            "detach T1", "detach A", "freed T2", "freed T1",
                                                            "freed A", "attach A", "attach T1", "attach T2"}));
  // The new extender's subclassing is in the window's chain at once.
  EXPECT_EQ(AskExtended(window), 42);
  EXPECT_EQ(target_.Do("send", window, "sent ", " " + Watched()), "sent result=0 seen=0 error=0");
}

}  // namespace
}  // namespace cadrelle::hook

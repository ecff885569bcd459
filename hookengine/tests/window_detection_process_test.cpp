// Window detection and the rule dispatcher in a hooked program, against a stand-in center that
// publishes rules packed by the center's code and reports the rule events it receives: a test
// program (detecttarget.exe) creates, moves and renames windows while the test build of the
// hook library (hookprobe.dll) is hooked into it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hookengine/tests/helpers/hooked_target.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;

std::string Hex(const std::string& text) { return text.empty() ? "-" : AnsiBytesToHex(text); }

using testing::rulexml::Bl;  // with the built-in default rule (and its exclusions) unless told otherwise
using testing::rulexml::kDisabledDefaultRule;

// A rule that takes the windows of the class.
std::string Rule(const std::string& name, const std::string& windowClass) {
  return testing::rulexml::Rule(name, testing::rulexml::Class(windowClass));
}

// The stand-in center: accepting clients, publishing rules, reporting rule events.
class Center {
 public:
  bool Start() {
    return testing::StartStandInCenter(process);
  }
  bool Publish(const std::string& bl) {
    const auto line = process.Ask("publish " + AnsiBytesToHex(bl), "publish", 30000);
    return line && line->rfind("published ", 0) == 0;
  }
  void SendTo(DWORD pid, const std::string& receiver, int code, const std::string& data = "-") {
    process.Ask("sendto " + std::to_string(pid) + " " + receiver + " " + std::to_string(code) + " " + data,
                "sendto-sent");
  }
  // The next rule event of the code for the window; its words after the window:
  // "<sender pid> <type> <name hex> <class hex> <caption hex>".
  std::optional<std::string> Event(int code, const std::string& window) {
    const std::string prefix = "ruleevent " + std::to_string(code) + " " + window + " ";
    const auto line = process.WaitFor(prefix);
    return line ? std::optional<std::string>(line->substr(prefix.size())) : std::nullopt;
  }
  int Events(int code, const std::string& window) {
    return process.Count("ruleevent " + std::to_string(code) + " " + window + " ");
  }

  ChildProcess process;
};

// The target program, optionally run as a copy under another name (the library decides its
// detection modes by the host's name). Registered with the center once it wrote "plugin command
// 33": the rule dispatcher is active from then on.
class Target : public testing::HookedTarget {
 public:
  Target() : HookedTarget({L"detecttarget.exe", testing::kProbeLibrary, L"detect", "plugin command 33 "}) {}
  bool Start(const wchar_t* runAs = nullptr) {
    const auto ready = HookedTarget::Start(runAs);
    if (!ready) return false;
    version = ready->substr(ready->find("version=") + 8);
    return true;
  }
  // A new shown window of the class; its handle as the center's lines write it.
  std::string Window(const std::string& windowClass, const std::string& caption, bool hidden = false) {
    const auto line = process.Ask("window " + windowClass + " " + Hex(caption) + (hidden ? " hidden" : ""), "window ");
    return line ? line->substr(7) : std::string("none");
  }
  void Move(const std::string& window) { process.Ask("move " + window, "moved"); }
  void Caption(const std::string& window, const std::string& caption, bool ansi = false) {
    process.Ask((ansi ? "captiona " : "caption ") + window + " " + Hex(caption), "captioned");
  }
  std::string Props(const std::string& window) { return process.Ask("props " + window, "props ").value_or(""); }
  std::string Hooks() { return process.Ask("hooks", "hooks ").value_or(""); }
  // What the library asked of the system while n messages went through the window's loop;
  // how long the loop took goes to lastCostUs.
  std::string Cost(const std::string& window, int n) {
    std::string line = process.Ask("cost " + window + " " + std::to_string(n), "cost ").value_or("");
    const auto us = line.rfind(" us=");
    lastCostUs = us == std::string::npos ? -1 : std::atoll(line.c_str() + us + 4);
    if (us != std::string::npos) line.erase(us);
    return line;
  }
  void Fence() { EXPECT_TRUE(process.Ask("fence", "fenced")) << process.Transcript(); }

  std::string version;
  long long lastCostUs = -1;
};

// The event's sender, rule type and rule name.
std::string Outcome(const std::optional<std::string>& event, DWORD pid) {
  if (!event) return "no event";
  const std::vector<std::string> words = testing::Split(*event);
  if (words.size() < 3) return "malformed " + *event;
  const std::string name = words[2] == "-" ? "" : HexToAnsiBytes(words[2]);
  return (words[0] == std::to_string(pid) ? "" : "from " + words[0] + " ") + words[1] + " " + name;
}

class DetectionInAHookedProgram : public ::testing::Test {
 protected:
  // The center publishes the rules, the hooks are installed, and the target runs (as runAs).
  void Run(const std::string& bl, const wchar_t* runAs = nullptr) {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish(bl)) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start(runAs)) << target_.process.Transcript();
  }
  // The same with the target run as a program that Wine tells it is Windows 10.
  void RunAsWindows10(const std::string& bl, const wchar_t* runAs) {
    const testing::ScopedAppVersion win10(runAs, L"win10");
    Run(bl, runAs);
  }

  Center center_;
  testing::ProbeHooks hooks_;
  Target target_;
};

TEST_F(DetectionInAHookedProgram, EveryWindowIsReportedOnceAndCaptionChangesThreeTimes) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"))));
  const DWORD pid = target_.Pid();
  const std::string alpha = target_.Window("CadrelleDetectAlpha", "Alpha");
  const std::optional<std::string> first = center_.Event(1, alpha);
  EXPECT_EQ(Outcome(first, pid), "2 Target") << center_.process.Transcript();
  // The packed window record: its class and caption.
  EXPECT_NE(first.value_or("").find(" " + Hex("CadrelleDetectAlpha") + " " + Hex("Alpha")), std::string::npos);
  EXPECT_NE(target_.Props(alpha).find("valid=1"), std::string::npos);
  for (int i = 0; i < 3; ++i) target_.Move(alpha);
  // An unnamed window is one of the default rule's built-in exclusions.
  const std::string unnamed = target_.Window("CadrelleNoName", "");
  EXPECT_EQ(Outcome(center_.Event(1, unnamed), pid), "3 All unnamed windows (empty caption)");
  EXPECT_NE(target_.Props(unnamed).find("valid=0"), std::string::npos);
  // System classes are never offered, and only by their whole name.
  const std::string ole = target_.Window("OleMainThreadWndClass", "Ole");
  const std::string oleLike = target_.Window("OleMainThreadWndClassLike", "Ole");
  EXPECT_EQ(Outcome(center_.Event(1, oleLike), pid), "1 DefaultWindowRule");
  const std::string view = target_.Window("SHELLDLL_DefView", "View");
  target_.Move(view);
  for (const char* caption : {"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4"}) target_.Caption(alpha, caption);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Outcome(center_.Event(15, alpha), pid), "2 Target") << i;
  // The same text set again through either character set is no change; a new one through the
  // other character set is.
  const std::string beta = target_.Window("CadrelleDetectBeta", "Beta");
  EXPECT_EQ(Outcome(center_.Event(1, beta), pid), "2 Target");
  target_.Caption(beta, "Beta", true);
  target_.Caption(beta, "Beta");
  target_.Caption(beta, "Beta 2", true);
  const std::optional<std::string> renamed = center_.Event(15, beta);
  EXPECT_EQ(Outcome(renamed, pid), "2 Target");
  EXPECT_NE(renamed.value_or("").find(" " + Hex("Beta 2")), std::string::npos) << renamed.value_or("no event");
  // Everything the target did before reached the center before the fence's event.
  const std::string fence = target_.Window("CadrelleDetectFence", "Fence");
  ASSERT_TRUE(center_.Event(1, fence)) << center_.process.Transcript();
  EXPECT_EQ(center_.Events(1, alpha), 1);
  EXPECT_EQ(center_.Events(15, alpha), 3);
  EXPECT_EQ(center_.Events(15, beta), 1);
  EXPECT_EQ(center_.Events(1, unnamed), 1);
  EXPECT_EQ(center_.Events(1, ole), 0);
  EXPECT_EQ(center_.Events(1, view), 0);
}

TEST_F(DetectionInAHookedProgram, ARepublishedRuleReleasesItsWindows) {
  const std::string same = Rule("Same", "CadrelleSame");
  ASSERT_NO_FATAL_FAILURE(
      Run(Bl(Rule("Target", "CadrelleDetect") + Rule("Gone", "CadrelleGone") + same, kDisabledDefaultRule)));
  const DWORD pid = target_.Pid();
  const std::string kept = target_.Window("CadrelleDetectKept", "Kept");
  const std::string gone = target_.Window("CadrelleGoneWindow", "Gone");
  const std::string unchanged = target_.Window("CadrelleSameWindow", "Same");
  EXPECT_EQ(Outcome(center_.Event(1, kept), pid), "2 Target");
  EXPECT_EQ(Outcome(center_.Event(1, gone), pid), "2 Gone");
  EXPECT_EQ(Outcome(center_.Event(1, unchanged), pid), "2 Same");
  const std::string keptProps = target_.Props(kept);
  const std::string unchangedProps = target_.Props(unchanged);
  EXPECT_NE(keptProps.find("valid=1"), std::string::npos);
  EXPECT_NE(target_.Props(gone).find("valid=1"), std::string::npos);

  // The rule of one window changed (its text names the rule), the other's vanished; the third
  // window's rule is the same and the window keeps it (it is not released and offered again).
  ASSERT_TRUE(center_.Publish(Bl(Rule("Retarget", "CadrelleDetect") + same, kDisabledDefaultRule)));
  center_.SendTo(pid, "plugins/RuleDispatcher", 2);
  EXPECT_EQ(Outcome(center_.Event(1, kept), pid), "2 Retarget") << center_.process.Transcript();
  // A command after the re-check, then a round through the window's thread: the re-check's
  // notices to the windows are handled by then.
  center_.SendTo(pid, "plugins/Recorder", 7, "after");
  ASSERT_TRUE(target_.process.WaitFor("plugin command 7 "));
  target_.Fence();
  EXPECT_NE(target_.Props(gone).find("valid=0"), std::string::npos);
  const std::string newProps = target_.Props(kept);
  EXPECT_NE(newProps.find("valid=1"), std::string::npos);
  EXPECT_NE(newProps, keptProps);
  EXPECT_EQ(center_.Events(1, gone), 1);
  EXPECT_EQ(target_.Props(unchanged), unchangedProps);
  // Everything the target reported before reached the center before the fence's event.
  ASSERT_TRUE(center_.Event(1, target_.Window("CadrelleDetectFence", "Fence"))) << center_.process.Transcript();
  EXPECT_EQ(center_.Events(1, unchanged), 1);
}

TEST_F(DetectionInAHookedProgram, DeactivationLastsUntilTheNextRegistrationAndDroppedWorkLeavesNoThreadHook) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  const DWORD pid = target_.Pid();
  // Two call-window-procedure hooks, the name-change WinEvent hook and the unhook window.
  EXPECT_EQ(target_.Hooks(), "hooks 274 stubs=1");

  center_.process.Ask("suspend", "suspended");
  ASSERT_TRUE(target_.process.WaitFor("plugin command 3 ")) << target_.process.Transcript();
  const std::string quiet = target_.Window("CadrelleDetectQuiet", "Quiet");
  target_.Move(quiet);
  EXPECT_NE(target_.Props(quiet).find("valid=0"), std::string::npos);
  // Registered again: every window of the process is checked, the one that came meanwhile too.
  center_.process.Ask("resume", "resumed");
  EXPECT_EQ(Outcome(center_.Event(1, quiet), pid), "2 Target") << center_.process.Transcript();

  center_.process.Ask("close", "closed");
  ASSERT_TRUE(target_.process.WaitFor("plugin command 44 ")) << target_.process.Transcript();
  EXPECT_EQ(target_.Hooks(), "hooks -1 stubs=0");
}

// Under Wine the unhook window's creation reaches the shell hook in the thread being hooked:
// that call must not start a second installation.
TEST_F(DetectionInAHookedProgram, AThreadIsHookedOnceAsItMakesItsFirstWindow) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  const std::string first = target_.process.Ask("firstwindow CadrelleDetectFirst", "firstwindow ").value_or("");
  const std::size_t counts = first.find(" installs=");
  EXPECT_EQ(counts == std::string::npos ? first : first.substr(counts),
            " installs=2 removals=0 winevents=1 unwinevents=0 windows=1")
      << target_.process.Transcript();
}

// The message hook's every call: no window search, registry read, allocation or hook
// installation, with rules and a registered window, and once the library dropped its work for
// a center that went away (whether a new one came is asked on a clock, not per message).
TEST_F(DetectionInAHookedProgram, TheMessageLoopAsksNothingOfTheSystemPerMessage) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  const std::string window = target_.Window("CadrelleDetectCost", "Cost", true);
  target_.Move(window);
  ASSERT_TRUE(center_.Event(1, window)) << center_.process.Transcript();
  target_.Cost(window, 20);  // what the first messages settle
  EXPECT_EQ(target_.Cost(window, 300), "cost searches=0 registry=0 allocations=0 installs=0");

  center_.process.Ask("close", "closed");
  ASSERT_TRUE(target_.process.WaitFor("plugin command 44 ")) << target_.process.Transcript();
  target_.Cost(window, 20);
  const std::string dropped = target_.Cost(window, 300);
  // A search each time the clock's interval ends during the loop: a loop of T seconds sees at
  // most T + 1 of them (on a loaded machine 300 messages can take more than a second), where a
  // search per message would be 300.
  ASSERT_GE(target_.lastCostUs, 0) << dropped;
  const long long ticks = target_.lastCostUs / 1'000'000 + 1;
  int searches = -1;
  ASSERT_EQ(std::sscanf(dropped.c_str(), "cost searches=%d registry=0 allocations=0 installs=0", &searches), 1)
      << dropped;
  EXPECT_EQ(dropped.substr(dropped.find(" registry=")), " registry=0 allocations=0 installs=0");
  EXPECT_LE(searches, ticks) << dropped << " in " << target_.lastCostUs << " us";
}

// The check above reads a registry read planted at every message, whichever way the library
// reaches the function (its import, a binding made at run time, one made while it was loaded),
// and gives no count at all while one of the library's imports leads past the counting.
TEST_F(DetectionInAHookedProgram, TheCostCheckSeesAPlantedReadAndRefusesAnUncountedImport) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  const std::string window = target_.Window("CadrelleDetectPlant", "Plant", true);
  target_.Move(window);
  ASSERT_TRUE(center_.Event(1, window)) << center_.process.Transcript();
  target_.Cost(window, 20);  // what the first messages settle
  const struct {
    int how;
    const char* way;
  } cases[] = {{1, "through the import"}, {2, "bound at run time"}, {3, "bound at load"}};
  for (const auto& c : cases) {
    ASSERT_EQ(target_.process.Ask("plant " + std::to_string(c.how), "planted ").value_or(""), "planted 1") << c.way;
    const std::string cost = target_.Cost(window, 300);
    int registry = -1;
    ASSERT_EQ(std::sscanf(cost.c_str(), "cost searches=%*d registry=%d", &registry), 1) << c.way << ": " << cost;
    EXPECT_GE(registry, 300) << c.way << ": " << cost;
  }
  ASSERT_EQ(target_.process.Ask("plant 0", "planted ").value_or(""), "planted 0");
  EXPECT_EQ(target_.Cost(window, 300), "cost searches=0 registry=0 allocations=0 installs=0");

  ASSERT_NE(target_.process.Ask("uncount RegQueryValueExW", "uncounted ").value_or("uncounted 0"), "uncounted 0");
  EXPECT_EQ(target_.Cost(window, 20), "cost uncounted=RegQueryValueExW");
}

// A move of a settled window (registered, matched with the current rules and caption, nothing
// waiting) has nothing to offer at either end of its position change, so it leaves before a
// class name is read: under Wine each read is a round trip to the server, paid at every move
// of a dragged window. A window still waiting to be shown reads them at every move, which
// shows that the count sees the reads.
TEST_F(DetectionInAHookedProgram, MovesOfASettledWindowReadNoClassName) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"))));
  const DWORD pid = target_.Pid();
  const struct {
    const char* what;
    const char* windowClass;
    const char* caption;
    bool hidden;
    const char* outcome;
    bool settled;
  } cases[] = {
      {"an unnamed window that the default rule excludes", "CadrelleMoveUnnamed", "", true,
       "3 All unnamed windows (empty caption)", true},
      {"a shown window of a rule", "CadrelleDetectMoveShown", "Shown", false, "2 Target", true},
      {"a hidden window of a rule, waiting to be shown", "CadrelleDetectMoveHidden", "Hidden", true, "2 Target", false},
  };
  constexpr int kMoves = 100;
  for (const auto& c : cases) {
    const std::string window = target_.Window(c.windowClass, c.caption, c.hidden);
    target_.Move(window);
    ASSERT_EQ(Outcome(center_.Event(1, window), pid), c.outcome) << c.what << "\n" << center_.process.Transcript();
    const std::string moved =
        target_.process.Ask("movecost " + window + " " + std::to_string(kMoves), "movecost ").value_or("");
    int reads = -1;
    ASSERT_EQ(std::sscanf(moved.c_str(), "movecost classnames=%d", &reads), 1) << c.what << ": " << moved;
    if (c.settled)
      EXPECT_EQ(reads, 0) << c.what;
    else
      EXPECT_GE(reads, kMoves) << c.what;
  }
}

// No thread hooks while no rules are published; the first rules bring them, and the windows
// open by then are found as after a republication.
TEST_F(DetectionInAHookedProgram, ThreadHooksWaitForTheFirstRules) {
  ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
  ASSERT_TRUE(hooks_.Installed());
  ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
  const std::string early = target_.Window("CadrelleDetectEarly", "Early");
  EXPECT_EQ(target_.Cost(early, 50), "cost searches=0 registry=0 allocations=0 installs=0");
  EXPECT_EQ(target_.Hooks(), "hooks -2 stubs=1");

  ASSERT_TRUE(center_.Publish(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  center_.SendTo(target_.Pid(), "plugins/RuleDispatcher", 2);
  EXPECT_EQ(Outcome(center_.Event(1, early), target_.Pid()), "2 Target") << center_.process.Transcript();
  EXPECT_EQ(target_.Hooks(), "hooks 274 stubs=1");
}

TEST_F(DetectionInAHookedProgram, EndedThreadsAndDestroyedWindowsLeaveNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  // The thread had its hooks while it ran; its end removed its record.
  EXPECT_EQ(target_.process.Ask("thread", "thread ").value_or(""), "thread inside=274 after=-1")
      << target_.process.Transcript();

  // Hidden: a shown window's end waits for a window manager that Xvfb does not have.
  const std::string window = target_.Window("CadrelleDetectSubclassed", "Subclassed", true);
  const std::string thunk = target_.process.Ask("subclass " + window, "subclassed ").value_or("").substr(11);
  ASSERT_NE(thunk, "0");
  EXPECT_EQ(target_.process.Ask("thunk " + thunk, "thunk ").value_or(""), "thunk 2");  // forwarding
  target_.process.Ask("destroy " + window, "destroyed");
  // The thunk went back to the pool once its window was gone, through the thread's queue.
  EXPECT_EQ(target_.process.Ask("thunk " + thunk, "thunk ").value_or(""), "thunk 0");
}

TEST_F(DetectionInAHookedProgram, LightDetectionFindsWindowsThroughTheMessageHook) {
  ASSERT_NO_FATAL_FAILURE(Run(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule), L"mmc.exe"));
  const DWORD pid = target_.Pid();
  // No call-window-procedure hooks: the window-show and name-change WinEvent hooks.
  EXPECT_EQ(target_.Hooks(), "hooks 288 stubs=1");
  const std::string window = target_.Window("CadrelleDetectLight", "Light");
  EXPECT_EQ(Outcome(center_.Event(1, window), pid), "2 Target") << center_.process.Transcript();
  // Wine sends no name-change event: the caption change is seen through the center's redraw
  // notice, which goes through the message hook too.
  target_.Caption(window, "Light 2");
  target_.process.Ask("redraw " + window, "redrawn");
  EXPECT_EQ(Outcome(center_.Event(15, window), pid), "2 Target") << center_.process.Transcript();
}

TEST_F(DetectionInAHookedProgram, DeferredOfferWaitsForTheQueue) {
  struct Case {
    const wchar_t* runAs;
    const char* expected;
  } cases[] = {
      {nullptr, "held before=1 after=1"},
      {L"apf.exe", "held before=0 after=1"},
  };
  ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
  ASSERT_TRUE(center_.Publish(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule)));
  ASSERT_TRUE(hooks_.Installed());
  for (const Case& c : cases) {
    Target target;
    ASSERT_TRUE(target.Start(c.runAs)) << target.process.Transcript();
    const std::string held = target.process.Ask("held CadrelleDetectHeld", "held ").value_or("");
    EXPECT_EQ(held.substr(0, held.find(" window=")), c.expected) << (c.runAs ? "apf.exe" : "normal");
  }
}

// Wine reports the version a program asks for in its settings: the library then takes the
// Windows 10 paths (window bands, whose query Wine lacks and which count as the desktop's).
TEST_F(DetectionInAHookedProgram, WindowsAreOfferedInAProgramRunAsWindows10) {
  ASSERT_NO_FATAL_FAILURE(RunAsWindows10(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule), L"detect10.exe"));
  EXPECT_EQ(target_.version, "10.0");
  const std::string window = target_.Window("CadrelleDetectTen", "Ten");
  EXPECT_EQ(Outcome(center_.Event(1, window), target_.Pid()), "2 Target") << center_.process.Transcript();
}

// On Windows 8 and later only windows of the desktop's band and of the ordinary applications'
// bands reach the dispatcher: the shell's own bands (and a window whose band cannot be read)
// stay out; band 8 only in the host of packaged applications' frames. Wine has no bands: the
// probe makes them up from the class names.
TEST_F(DetectionInAHookedProgram, OnlyWindowsOfOrdinaryBandsAreOffered) {
  ASSERT_NO_FATAL_FAILURE(RunAsWindows10(Bl(Rule("Target", "CadrelleDetect"), kDisabledDefaultRule), L"detectbands.exe"));
  ASSERT_EQ(target_.version, "10.0");
  ASSERT_EQ(target_.process.Ask("bands", "bands ").value_or(""), "bands -1");
  struct Case {
    const char* band;
    bool offered;
  };
  const Case cases[] = {{"1", true},  {"2", true},  {"4", true},  {"16", true},
                        {"3", false}, {"8", false}, {"5", false}, {"Unknown", false}};
  std::vector<std::string> windows;
  for (const Case& c : cases) windows.push_back(target_.Window(std::string("CadrelleDetectBand") + c.band, c.band));
  // A window of the desktop's band last: once it is reported, every window before it had its turn.
  const std::string last = target_.Window("CadrelleDetectLast", "Last");
  EXPECT_EQ(Outcome(center_.Event(1, last), target_.Pid()), "2 Target") << center_.process.Transcript();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(center_.Events(1, windows[i]), cases[i].offered ? 1 : 0) << "band " << cases[i].band;
}

}  // namespace
}  // namespace cadrelle::hook

// What the hook library costs the programs it is loaded into, in a target program
// (detecttarget.exe) started under each condition of bench/hook_conditions.h in turn, round
// after round, medians of the rounds:
// - messages per second posted to a window and pumped through the program's message loop (the
//   library without a center and with a center but no rules against the bare global hook, goal
//   0.9; with a rule attached to the window against pass-on thread hooks, goal 0.9);
// - messages per second sent to the window (with a rule attached against pass-on thread hooks,
//   goal 0.9);
// - the time a new thread takes to make its first window and pump a message, which is when
//   the thread gets its hooks (with a rule attached against pass-on thread hooks: within 1.3
//   times);
// - the library's own work for a message in its hook procedures, with a rule attached: the
//   message hook's for a posted message and both sent-message hooks' for a sent one, each
//   procedure called directly in the target with the hook chain cut short, against a procedure
//   that only passes the call on, in alternating batches of one program (goals 0.15 and 0.38).
// Each condition first proves that the library did its work in the target: its client started
// (and, with no center, gave up again, which is when the restart check would run), its client
// registered with the center, or the rule's extender serves the window.
//
// The first three are wall times of whole messages, and a hook call under Wine is mostly the
// server's round trips, which the library's work hardly adds to: ten times that work moves them
// less than the machine's load does between two conditions measured seconds apart. So the quick
// run holds only the library's own work (its guards: docs/performance.md), and the others in the
// full run.
//
// The sent messages reach the library's sent-message hooks only under a rule: a thread gets its
// call-window-procedure hooks once rules are published, never with no center or with a center
// that published none (docs/hook-library.md). So the sends without rules hold that the library
// adds nothing to a send there (under Wine a thread hook makes a send cost about 200 bare
// ones); the work of the sent-message hooks is held by the send with a rule attached. Each
// condition proves which of the two it measured: the hooks the library installed in a new
// thread as it made its first window (two under a rule, none without), or the benchmark fails
// once its figures are shown.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/hook_conditions.h"
#include "bench/hooked_program.h"
#include "hookengine/tests/helpers/import_counter.h"

namespace {

using cadrelle::bench::ConditionName;
using cadrelle::bench::HookCondition;
using cadrelle::bench::Median;

constexpr char kWindowClass[] = "CadrelleBenchLoop";
// The quick run's guards of the library's own work: a loaded machine's quick figure stays above
// them (posted 0.19 to 0.22, sent 0.48 to 0.61 at load averages of 20 to 30), and ten times the
// detection of each hook brings it below (posted 0.061, sent 0.21 to 0.22).
constexpr double kPostedWorkGuard = 0.1;
constexpr double kSentWorkGuard = 0.33;
constexpr char kFirstWindowClass[] = "CadrelleBenchFirst";

// The rule of the rule condition: it takes the benchmark's windows; the default rule is off.
std::string BenchRules() {
  using namespace cadrelle::testing::rulexml;
  return Bl(Rule("Bench", Class("CadrelleBench")), kDisabledDefaultRule);
}

struct Figures {
  std::vector<double> loop, send, firstWindow;
  // Seconds a message of the library's own work in its hooks and of the pass-on floor.
  std::vector<double> posted, postedFloor, sent, sentFloor;
  bool hooksAsMeant = true;  // every new thread got the hooks of its condition
};

// The hooks a thread gets under the condition as it makes its first window: the two
// call-window-procedure hooks where sends go through thread hooks, none elsewhere.
int ThreadHooksUnder(HookCondition condition) {
  return condition == HookCondition::RuleAttached || condition == HookCondition::PassOnThreadHooks ? 2 : 0;
}

// Where the library's message hook procedure lies in it, seen as the benchmark installs its global
// hooks (the same in every process that loads the file); 0 until then.
std::uintptr_t g_messageHookOffset = 0;

bool MeasureOnce(cadrelle::bench::ConditionLibraries& libraries, HookCondition condition, Figures& figures) {
  cadrelle::bench::HookDll& dll = libraries.For(condition);
  cadrelle::bench::GlobalHooks hooks(dll);
  cadrelle::bench::HookedProgram program;
  if (!hooks.On() || !program.Start(dll.path, kWindowClass, true)) {
    std::printf("hook_messages: the target did not start under %s\n", ConditionName(condition));
    return false;
  }
  if (&dll == &libraries.library && !g_messageHookOffset) {
    const auto procedure = reinterpret_cast<std::uintptr_t>(cadrelle::testing::InstalledHookProcedure(WH_GETMESSAGE));
    const auto base = reinterpret_cast<std::uintptr_t>(dll.module.get());
    if (procedure <= base) {
      std::printf("hook_messages: the library's message hook procedure was not seen as it was installed\n");
      return false;
    }
    g_messageHookOffset = procedure - base;
  }
  if (!cadrelle::bench::LibraryWorked(condition, program.Pid(), program.WindowHandle(), true)) {
    std::printf("hook_messages: the hook library did not work in the target under %s\n", ConditionName(condition));
    return false;
  }
  const long n = cadrelle::bench::Scaled(20000, 300);
  program.Rate("loop", n / 10 + 1);  // what the first messages settle
  figures.loop.push_back(program.Rate("loop", n));
  figures.send.push_back(program.Rate("send", n));
  if (condition == HookCondition::RuleAttached) {
    // Batches of 500 messages, the best of the rounds: a round costs the target a few tenths of
    // a millisecond.
    const auto work = program.TimeHookWork(cadrelle::bench::Scaled(400, 40), g_messageHookOffset);
    if (!work.uncounted.empty()) {
      std::printf("hook_messages: the library's calls of the next hook could not all be cut (%s)\n",
                  work.uncounted.c_str());
      return false;
    }
    figures.posted.push_back(work.posted);
    figures.postedFloor.push_back(work.postedFloor);
    figures.sent.push_back(work.sent);
    figures.sentFloor.push_back(work.sentFloor);
  }
  std::vector<double> first;
  for (long i = 0; i < cadrelle::bench::Scaled(5, 1); ++i) {
    const auto window = program.FirstWindowOfThread(kFirstWindowClass);
    if (window.seconds > 0 && window.hookInstalls != ThreadHooksUnder(condition)) {
      std::printf("hook_messages: a new thread got %d hook(s) under %s instead of %d: the sends did not go "
                  "through the hooks they are meant to measure\n",
                  window.hookInstalls, ConditionName(condition), ThreadHooksUnder(condition));
      figures.hooksAsMeant = false;
    }
    first.push_back(window.seconds);
  }
  figures.firstWindow.push_back(Median(first));
  return true;
}

}  // namespace

int main() {
  cadrelle::bench::ConditionLibraries libraries;
  if (!libraries.Usable()) {
    std::printf("hook_messages: setup failed\n");
    return 1;
  }
  // Its installations of hooks are seen from now on, the message hook's procedure among them.
  cadrelle::testing::CountImportsOf(libraries.library.module.get());
  cadrelle::bench::ConditionCenter center(BenchRules());
  std::map<HookCondition, Figures> figures;
  if (!cadrelle::bench::MeasureAlternating("hook_messages", cadrelle::bench::Quick() ? 1 : 5, center,
                                          [&](HookCondition c) { return MeasureOnce(libraries, c, figures[c]); }))
    return 1;
  const auto loop = [&](HookCondition c) { return Median(figures[c].loop); };
  const auto send = [&](HookCondition c) { return Median(figures[c].send); };
  const auto first = [&](HookCondition c) { return Median(figures[c].firstWindow); };
  using C = HookCondition;
  using cadrelle::bench::Report;
  using cadrelle::bench::AtLeast;
  using cadrelle::bench::AtMost;
  using cadrelle::bench::FullRunOnly;
  const char* floors = "a floor against the other";
  Report("loop: library, no center / bare hook", loop(C::NoCenter), loop(C::BareHook), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("loop: library, center, no rules / bare hook", loop(C::CenterWithoutRules), loop(C::BareHook), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("loop: library, rule attached / pass-on threads", loop(C::RuleAttached), loop(C::PassOnThreadHooks), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("loop: pass-on thread hooks / bare hook", loop(C::PassOnThreadHooks), loop(C::BareHook), "msg", floors);
  // No rules, no thread hooks: these two hold that a send pays nothing for the library (and the
  // hooks a new thread got hold it in the quick run).
  Report("send: library, no center / bare hook", send(C::NoCenter), send(C::BareHook), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("send: library, center, no rules / bare hook", send(C::CenterWithoutRules), send(C::BareHook), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("send: library, rule attached / pass-on threads", send(C::RuleAttached), send(C::PassOnThreadHooks), "msg",
         FullRunOnly(AtLeast(0.9)));
  Report("send: pass-on thread hooks / bare hook", send(C::PassOnThreadHooks), send(C::BareHook), "msg", floors);
  const auto rate = [](const std::vector<double>& seconds) {
    const double median = Median(seconds);
    return median > 0 ? 1 / median : 0;
  };
  const Figures& attached = figures[C::RuleAttached];
  Report("hook work: posted, library / pass-on", rate(attached.posted), rate(attached.postedFloor), "msg",
         AtLeast(0.15, kPostedWorkGuard));
  Report("hook work: sent, library / pass-on", rate(attached.sent), rate(attached.sentFloor), "msg",
         AtLeast(0.38, kSentWorkGuard));
  cadrelle::bench::ReportTime("first window: rule attached / pass-on threads", first(C::RuleAttached),
                              first(C::PassOnThreadHooks), FullRunOnly(AtMost(1.3)));
  cadrelle::bench::ReportTime("first window: pass-on threads / bare hook", first(C::PassOnThreadHooks),
                              first(C::BareHook), floors);
  // The figures are shown either way: a library that hooks threads without rules reads low sends.
  bool hooksAsMeant = true;
  for (const auto& [condition, measured] : figures) hooksAsMeant = hooksAsMeant && measured.hooksAsMeant;
  return cadrelle::bench::ExitCode(hooksAsMeant ? 0 : 1);
}

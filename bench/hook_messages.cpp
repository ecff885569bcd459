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
//   times).
// Each condition first proves that the library did its work in the target: its client started
// (and, with no center, gave up again, which is when the restart check would run), its client
// registered with the center, or the rule's extender serves the window.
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

namespace {

using cadrelle::bench::ConditionName;
using cadrelle::bench::HookCondition;
using cadrelle::bench::Median;

constexpr char kWindowClass[] = "CadrelleBenchLoop";
// The quick run's guard of the loop and send figures: a loaded machine's quick figure stays above
// it, and ten times the hook procedure's work per message brings it below.
constexpr double kLoopGuard = 0.3;
constexpr char kFirstWindowClass[] = "CadrelleBenchFirst";

// The rule of the rule condition: it takes the benchmark's windows; the default rule is off.
std::string BenchRules() {
  using namespace cadrelle::testing::rulexml;
  return Bl(Rule("Bench", Class("CadrelleBench")), kDisabledDefaultRule);
}

struct Figures {
  std::vector<double> loop, send, firstWindow;
  bool hooksAsMeant = true;  // every new thread got the hooks of its condition
};

// The hooks a thread gets under the condition as it makes its first window: the two
// call-window-procedure hooks where sends go through thread hooks, none elsewhere.
int ThreadHooksUnder(HookCondition condition) {
  return condition == HookCondition::RuleAttached || condition == HookCondition::PassOnThreadHooks ? 2 : 0;
}

bool MeasureOnce(cadrelle::bench::ConditionLibraries& libraries, HookCondition condition, Figures& figures) {
  cadrelle::bench::HookDll& dll = libraries.For(condition);
  cadrelle::bench::GlobalHooks hooks(dll);
  cadrelle::bench::HookedProgram program;
  if (!hooks.On() || !program.Start(dll.path, kWindowClass, true)) {
    std::printf("hook_messages: the target did not start under %s\n", ConditionName(condition));
    return false;
  }
  if (!cadrelle::bench::LibraryWorked(condition, program.Pid(), program.WindowHandle(), true)) {
    std::printf("hook_messages: the hook library did not work in the target under %s\n", ConditionName(condition));
    return false;
  }
  const long n = cadrelle::bench::Scaled(20000, 300);
  program.Rate("loop", n / 10 + 1);  // what the first messages settle
  figures.loop.push_back(program.Rate("loop", n));
  figures.send.push_back(program.Rate("send", n));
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
  const char* floors = "a floor against the other";
  Report("loop: library, no center / bare hook", loop(C::NoCenter), loop(C::BareHook), "msg", AtLeast(0.9, kLoopGuard));
  Report("loop: library, center, no rules / bare hook", loop(C::CenterWithoutRules), loop(C::BareHook), "msg",
         AtLeast(0.9, kLoopGuard));
  Report("loop: library, rule attached / pass-on threads", loop(C::RuleAttached), loop(C::PassOnThreadHooks), "msg",
         AtLeast(0.9, kLoopGuard));
  Report("loop: pass-on thread hooks / bare hook", loop(C::PassOnThreadHooks), loop(C::BareHook), "msg", floors);
  // No rules, no thread hooks: these two hold that a send pays nothing for the library.
  Report("send: library, no center / bare hook", send(C::NoCenter), send(C::BareHook), "msg",
         AtLeast(0.9, kLoopGuard));
  Report("send: library, center, no rules / bare hook", send(C::CenterWithoutRules), send(C::BareHook), "msg",
         AtLeast(0.9, kLoopGuard));
  Report("send: library, rule attached / pass-on threads", send(C::RuleAttached), send(C::PassOnThreadHooks), "msg",
         AtLeast(0.9, kLoopGuard));
  Report("send: pass-on thread hooks / bare hook", send(C::PassOnThreadHooks), send(C::BareHook), "msg", floors);
  cadrelle::bench::ReportTime("first window: rule attached / pass-on threads", first(C::RuleAttached),
                              first(C::PassOnThreadHooks), AtMost(1.3));
  cadrelle::bench::ReportTime("first window: pass-on threads / bare hook", first(C::PassOnThreadHooks),
                              first(C::BareHook), floors);
  // The figures are shown either way: a library that hooks threads without rules reads low sends.
  bool hooksAsMeant = true;
  for (const auto& [condition, measured] : figures) hooksAsMeant = hooksAsMeant && measured.hooksAsMeant;
  return cadrelle::bench::ExitCode(hooksAsMeant ? 0 : 1);
}

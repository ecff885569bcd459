// Dragging a window that the rule dispatcher registered without an extender (an unnamed window,
// which the default rule's exclusions leave alone): moves per second in a program whose
// dispatcher is active, against the same program whose dispatcher is inactive (no rules
// published when it started). Every move passes the thread hooks' position-change path; a
// registered window whose rules and caption are unchanged must not be matched again. The
// center must have heard of the window from the active program: a library that did nothing
// there would score as well as the plain program. Also measured, without a goal: the same moves
// in a program under pass-on thread hooks (barethreadhook.dll), the floor of any design that sees
// the moves through call-window-procedure hooks (docs/performance.md, "Window moves of a
// registered window").
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "bench/harness.h"
#include "bench/hooked_program.h"

namespace {

// Rules that match no window of the benchmark, with the built-in default rule, whose exclusions
// take the benchmark's unnamed window: the dispatcher registers it and reports the exclusion.
std::string ExcludingRules() {
  using namespace cadrelle::testing::rulexml;
  return Bl(Rule("Elsewhere", Class("CadrelleNoSuchWindow")));
}

// The figure is far below its goal today (about 0.4): the quick run's guard is a third of that.
constexpr double kQuickGuard = 0.14;

}  // namespace

int main() {
  using namespace cadrelle::bench;
  HookDll library(kHookLibrary);
  BenchCenter center;
  if (!library.Usable() || !center.Start()) {
    std::printf("window_drag: setup failed\n");
    return 1;
  }
  HookDll passOn(L"barethreadhook.dll");
  if (!passOn.Usable()) {
    std::printf("window_drag: setup failed\n");
    return 1;
  }
  const long n = Scaled(3000, 100);
  double active = 0, inactive = 0, threadHooks = 0;
  for (int round = 0; round < Rounds(); ++round) {
    {
      GlobalHooks hooks(library);
      HookedProgram withRules, withoutRules;
      if (!hooks.On() || !center.Publish(ExcludingRules()) || !withRules.Start(library.path, "CadrelleBenchDrag") ||
          !center.Withdraw() || !withoutRules.Start(library.path, "CadrelleBenchDrag")) {
        std::printf("window_drag: the programs did not start\n");
        return 1;
      }
      // The first moves register the window.
      withRules.Rate("drag", 10);
      withoutRules.Rate("drag", 10);
      if (!center.Reported(withRules.Window())) {
        std::printf("window_drag: the hook library's dispatcher did not register the window with rules\n");
        return 1;
      }
      active = std::max(active, withRules.Rate("drag", n));
      inactive = std::max(inactive, withoutRules.Rate("drag", n));
    }
    // Started once the library's global hooks are gone, so that only the pass-on hooks load.
    GlobalHooks hooks(passOn);
    HookedProgram underThreadHooks;
    if (!hooks.On() || !underThreadHooks.Start(passOn.path, "CadrelleBenchDrag")) {
      std::printf("window_drag: the program under pass-on thread hooks did not start\n");
      return 1;
    }
    underThreadHooks.Rate("drag", 10);
    threadHooks = std::max(threadHooks, underThreadHooks.Rate("drag", n));
  }
  Report("moves of a registered window, dispatcher active", active, inactive, "moves",
         AtLeast(0.9, kQuickGuard));
  Report("moves: dispatcher active / pass-on thread hooks", active, threadHooks, "moves",
         "against the floor of thread hooks");
  Report("moves: pass-on thread hooks / dispatcher inactive", threadHooks, inactive, "moves",
         "what thread hooks cost a move");
  return ExitCode();
}

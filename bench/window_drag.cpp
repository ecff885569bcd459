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
#include <string>
#include <vector>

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

// The quick run's moves come in slices, the active and inactive programs' in turn, each
// program's best slice its figure: a hundred moves take a tenth of a second, and on a loaded
// machine one descheduling of a program decided a lone slice (0.112 of the inactive program
// where it reads about 0.4). The full run's slices are long enough to ride that out, so it keeps
// one a round.
int Slices() { return cadrelle::bench::Quick() ? 7 : 1; }

// Each slice's rate, so that a quick run's failure shows whether one program was slow in every
// slice (its own path) or the machine in some (the load).
void PrintSlices(const char* name, const std::vector<double>& rates) {
  std::string line;
  for (const double rate : rates) line += " " + std::to_string(static_cast<long>(rate));
  std::printf("slices of %-38s%s moves/s\n", name, line.c_str());
}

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
  std::vector<double> active, inactive, threadHooks;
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
      for (int slice = 0; slice < Slices(); ++slice) {
        active.push_back(withRules.Rate("drag", n));
        inactive.push_back(withoutRules.Rate("drag", n));
      }
    }
    // Started once the library's global hooks are gone, so that only the pass-on hooks load.
    GlobalHooks hooks(passOn);
    HookedProgram underThreadHooks;
    if (!hooks.On() || !underThreadHooks.Start(passOn.path, "CadrelleBenchDrag")) {
      std::printf("window_drag: the program under pass-on thread hooks did not start\n");
      return 1;
    }
    underThreadHooks.Rate("drag", 10);
    for (int slice = 0; slice < Slices(); ++slice) threadHooks.push_back(underThreadHooks.Rate("drag", n));
  }
  // A slice that did not answer reads 0 and so is never the best; all of them 0 fail the figure.
  const auto best = [](const std::vector<double>& rates) { return *std::max_element(rates.begin(), rates.end()); };
  Report("moves of a registered window, dispatcher active", best(active), best(inactive), "moves",
         AtLeast(0.9, kQuickGuard));
  Report("moves: dispatcher active / pass-on thread hooks", best(active), best(threadHooks), "moves",
         "against the floor of thread hooks");
  Report("moves: pass-on thread hooks / dispatcher inactive", best(threadHooks), best(inactive), "moves",
         "what thread hooks cost a move");
  PrintSlices("dispatcher active", active);
  PrintSlices("dispatcher inactive", inactive);
  PrintSlices("pass-on thread hooks", threadHooks);
  return ExitCode();
}

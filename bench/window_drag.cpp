// Dragging a window that the rule dispatcher registered without an extender (no rule): moves
// per second in a program whose dispatcher is active, against the same program whose
// dispatcher is inactive (no rules published when it started). Every move passes the thread
// hooks' position-change path; a registered window whose rules and caption are unchanged must
// not be matched again.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "bench/harness.h"
#include "bench/hooked_program.h"

int main() {
  using namespace cadrelle::bench;
  HookDll library(kHookLibrary);
  BenchCenter center;
  if (!library.Usable() || !center.Start()) {
    std::printf("window_drag: setup failed\n");
    return 1;
  }
  const long n = Scaled(3000, 100);
  double active = 0, inactive = 0;
  for (int round = 0; round < Rounds(); ++round) {
    GlobalHooks hooks(library);
    HookedProgram withRules, withoutRules;
    if (!hooks.On() || !center.Publish(UnmatchedRules()) || !withRules.Start(library.path, "CadrelleBenchDrag") ||
        !center.Withdraw() || !withoutRules.Start(library.path, "CadrelleBenchDrag")) {
      std::printf("window_drag: the programs did not start\n");
      return 1;
    }
    // The first moves register the window.
    withRules.Rate("drag", 10);
    withoutRules.Rate("drag", 10);
    active = std::max(active, withRules.Rate("drag", n));
    inactive = std::max(inactive, withoutRules.Rate("drag", n));
  }
  Report("moves of a registered window, dispatcher active", active, inactive, "moves", "(goal >= 0.9)");
  return ExitCode();
}

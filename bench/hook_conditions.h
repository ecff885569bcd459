#pragma once
// The conditions under which the hook benchmarks run a program, measured in one run: two
// baselines (a global hook that only passes calls on, the floor of any hooked program; and
// the same with pass-on thread hooks installed once per thread, the floor of the thread-hook
// design) and the hook library with no center, with a center that published no rules, and with
// a rule that attaches to the program's window. Each condition also proves that the library
// did its work in the program, so that a library that does nothing cannot score as well as the
// baselines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/hooked_program.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/product_names.h"

namespace cadrelle::bench {

enum class HookCondition { BareHook, PassOnThreadHooks, NoCenter, CenterWithoutRules, RuleAttached };

// In the order of a round: the center's end, which every hooked program of the desktop handles,
// comes before the condition that waits longest (the client giving up) anyway, and the baselines
// leave the center as it is.
inline constexpr HookCondition kHookConditions[] = {HookCondition::NoCenter, HookCondition::CenterWithoutRules,
                                                    HookCondition::RuleAttached, HookCondition::BareHook,
                                                    HookCondition::PassOnThreadHooks};
inline constexpr std::size_t kHookConditionCount = std::size(kHookConditions);

inline const char* ConditionName(HookCondition condition) {
  switch (condition) {
    case HookCondition::BareHook: return "bare global hook";
    case HookCondition::PassOnThreadHooks: return "pass-on thread hooks";
    case HookCondition::NoCenter: return "library, no center";
    case HookCondition::CenterWithoutRules: return "library, center without rules";
    case HookCondition::RuleAttached: return "library, rule attached";
  }
  return "?";
}

// The three hook libraries.
struct ConditionLibraries {
  HookDll bare{L"barehook.dll"};
  HookDll passOn{L"barethreadhook.dll"};
  HookDll library{MeasuredLibrary()};

  bool Usable() const { return bare.Usable() && passOn.Usable() && library.Usable(); }
  HookDll& For(HookCondition condition) {
    switch (condition) {
      case HookCondition::BareHook: return bare;
      case HookCondition::PassOnThreadHooks: return passOn;
      default: return library;
    }
  }
};

// The stand-in center as a condition needs it: not running, running without rules, or
// running with the rule document published.
class ConditionCenter {
 public:
  explicit ConditionCenter(std::string rules) : rules_(std::move(rules)) {}
  ~ConditionCenter() { Stop(); }

  bool Enter(HookCondition condition) {
    switch (condition) {
      case HookCondition::CenterWithoutRules:
        if (!Run()) return false;
        if (published_ && !center_->Withdraw()) return false;
        published_ = false;
        return true;
      case HookCondition::RuleAttached:
        if (!Run()) return false;
        if (!published_ && !center_->Publish(rules_)) return false;
        published_ = true;
        return true;
      case HookCondition::NoCenter:
        Stop();
        SettleDesktop();
        return true;
      default:
        return true;
    }
  }

 private:
  bool Run() {
    if (center_) return true;
    center_.emplace();
    published_ = false;
    const bool started = center_->Start();
    SettleDesktop();
    return started;
  }
  // A fence: every top-level window of the desktop has handled what the center's start or end
  // made its program do before the next measurement begins.
  static void SettleDesktop() {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  }
  void Stop() {
    if (!center_) return;
    center_->Close();
    center_.reset();
  }

  std::string rules_;
  std::optional<BenchCenter> center_;
  bool published_ = false;
};

// Runs measure(condition) for every condition in turn, round after round, with the center put in
// the condition's state first; false when the center or a measurement failed (a measurement
// says what failed itself).
template <class Measure>
bool MeasureAlternating(const char* bench, int rounds, ConditionCenter& center, Measure measure) {
  for (int round = 0; round < rounds; ++round) {
    for (HookCondition condition : kHookConditions) {
      if (!center.Enter(condition)) {
        std::printf("%s: the stand-in center did not take the state of %s\n", bench, ConditionName(condition));
        return false;
      }
      if (!measure(condition)) return false;
    }
  }
  std::printf("%s: medians of %d alternating rounds\n", bench, rounds);
  return true;
}

// Polls the condition every few milliseconds until it holds or the time is up.
template <class Condition>
bool PollFor(Condition condition, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(5);
  }
}

// Whether the hook library's messenger client window exists in the process: the library's
// message hook ran there and started its client.
inline bool HasClientWindow(DWORD pid) {
  HWND window = nullptr;
  while ((window = ::FindWindowExW(HWND_MESSAGE, window, kMessengerClientClassName, nullptr))) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == pid) return true;
  }
  return false;
}

// Whether a window extender of the library serves the window (its window procedure answers).
inline bool IsExtended(HWND window) {
  const UINT serviceMessage = ::RegisterWindowMessageW(kServiceMessageName);
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutW(window, serviceMessage, hook::service::IsExtended, 0, SMTO_ABORTIFHUNG, 2000,
                               &answer) &&
         static_cast<LRESULT>(answer) == hook::service::kExtendedAnswer;
}

// The proof that the library worked in the program under the condition, as far as the
// condition shows it at the program's start: its client started (no center: and gave up again,
// when waitForGiveUp), its client is registered with the center, or the rule's extender serves
// the window.
inline bool LibraryWorked(HookCondition condition, DWORD pid, HWND window, bool waitForGiveUp) {
  switch (condition) {
    case HookCondition::NoCenter:
      if (!PollFor([&] { return HasClientWindow(pid); }, 10000)) return false;
      // With no server the client gives up after its check interval (5 s).
      return !waitForGiveUp || PollFor([&] { return !HasClientWindow(pid); }, 20000);
    case HookCondition::CenterWithoutRules:
      return PollFor([&] { return HasClientWindow(pid); }, 10000);
    case HookCondition::RuleAttached:
      return PollFor([&] { return IsExtended(window); }, 10000);
    default:
      return true;
  }
}

// The median of a few figures (the middle one; the upper middle of an even count).
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace cadrelle::bench

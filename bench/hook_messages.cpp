// What the hook library costs the programs it is loaded into:
// - messages per second through a window's message loop with the library's global hooks
//   installed, against the same loop under a library whose hook procedures only pass calls on;
// - messages sent to a window of a busy program whose thread the library hooked (its rule
//   dispatcher active, the window registered without a rule), against the same program under
//   the pass-on library (goal: at least 0.9), and against pass-on thread hooks (the floor of
//   any thread hook under this system).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "bench/hooked_program.h"
#include "support/win/unique_handle.h"

namespace {

using cadrelle::bench::GlobalHooks;
using cadrelle::bench::HookDll;
using cadrelle::bench::HookedProgram;

// Posts and pumps n messages through a real window.
void Pump(HWND window, long n) {
  MSG msg;
  for (long i = 0; i < n; ++i) {
    ::PostMessageW(window, WM_APP, i, 0);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
}

// Messages per second with the library's hooks installed; 0 when they do not install.
double Rate(HookDll& dll, HWND window) {
  GlobalHooks hooks(dll);
  if (!hooks.On()) return 0;
  const double perMessage = cadrelle::bench::TimePerIteration([&](long n) { Pump(window, n); });
  return perMessage > 0 ? 1.0 / perMessage : 0;
}

// Messages per second sent within a program started under the library's hooks.
double SentRate(HookDll& dll, long n) {
  GlobalHooks hooks(dll);
  HookedProgram program;
  if (!hooks.On() || !program.Start(dll.path, "CadrelleBenchSend")) return 0;
  program.Rate("send", n / 10 + 1);  // the first messages register the window
  return program.Rate("send", n);
}

}  // namespace

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleBenchWindow";
  ::RegisterClassW(&wc);
  cadrelle::win::Window window(::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                                 100, nullptr, nullptr, wc.hInstance, nullptr));
  HookDll library(cadrelle::bench::kHookLibrary);
  HookDll bare(L"barehook.dll");
  HookDll bareThreads(L"barethreadhook.dll");
  if (!window || !library.Usable() || !bare.Usable() || !bareThreads.Usable()) {
    std::printf("hook_messages: setup failed\n");
    return 1;
  }
  // Alternate the two so drift in the machine's load hits both alike; keep the best of each.
  double subject = 0, baseline = 0;
  for (int round = 0; round < cadrelle::bench::Rounds(); ++round) {
    const double b = Rate(bare, window.get());
    const double s = Rate(library, window.get());
    if (b <= 0 || s <= 0) {
      std::printf("hook_messages: the hooks of %s did not install\n", b <= 0 ? "barehook.dll" : "the hook library");
      return 1;
    }
    if (b > baseline) baseline = b;
    if (s > subject) subject = s;
  }
  cadrelle::bench::Report("messages through a hooked message loop", subject, baseline, "msg", "(goal >= 0.9)");

  cadrelle::bench::BenchCenter center;
  if (!center.Start() || !center.Publish(cadrelle::bench::UnmatchedRules())) {
    std::printf("hook_messages: the stand-in center did not publish\n");
    return 1;
  }
  const long n = cadrelle::bench::Scaled(20000, 300);
  double sentLibrary = 0, sentBare = 0, sentBareThreads = 0;
  for (int round = 0; round < cadrelle::bench::Rounds(); ++round) {
    sentBare = std::max(sentBare, SentRate(bare, n));
    sentLibrary = std::max(sentLibrary, SentRate(library, n));
    sentBareThreads = std::max(sentBareThreads, SentRate(bareThreads, n));
  }
  cadrelle::bench::Report("messages sent in a program with thread hooks", sentLibrary, sentBare, "msg",
                          "(goal >= 0.9)");
  cadrelle::bench::Report("  the same against pass-on thread hooks", sentLibrary, sentBareThreads, "msg");
  return cadrelle::bench::ExitCode();
}

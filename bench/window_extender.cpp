// Messages through an extended window: the extender's window procedure with ten handlers that
// take no interest in them (each asked before and after the window's own procedure), against
// the same window class not extended, both through SendMessage in the same run.
#include <windows.h>

#include "bench/harness.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/trigger.h"
#include "hookengine/messages/library_messages.h"

namespace {

using namespace cadrelle;
using namespace cadrelle::hook;

LRESULT CALLBACK AnsweringProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) return static_cast<LRESULT>(wp) + 1;
  return ::DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int main() {
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  RegisterExtensionItemClasses();
  // A trigger that looks at no message.
  RegisterItemClass(ClassRef<TEATrigger>, "IDLETRIGGER");

  WNDCLASSW wc{};
  wc.lpfnWndProc = &AnsweringProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleExtenderBench";
  ::RegisterClassW(&wc);
  HWND plainWindow = ::CreateWindowExW(0, wc.lpszClassName, L"Plain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, wc.hInstance, nullptr);
  HWND extendedWindow = ::CreateWindowExW(0, wc.lpszClassName, L"Extended", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                          nullptr, nullptr, wc.hInstance, nullptr);
  std::string text;
  for (int i = 0; i < 10; ++i) text += "\\trigger=IDLETRIGGER{\\name=Idle" + std::to_string(i) + "}";
  // The rule dispatcher's part: the extender's owner (it passes messages on only while owned).
  const RefPtr<probe::StandInOwner> owner = MakeRef<probe::StandInOwner>();
  RefPtr<IWindowExtender> extender = plainWindow && extendedWindow ? owner->Extend(text, extendedWindow) : nullptr;
  if (!extender) {
    std::printf("window_extender: no extender or window could be made\n");
    return 1;
  }
  const int handlers = extender.Query<IWindowPartOwner>()->GetTriggers()->Count();

  LRESULT extendedAnswer = 0, plainAnswer = 0;
  const bench::PairTimes send = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) extendedAnswer = ::SendMessageW(extendedWindow, WM_APP, i, 0);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) plainAnswer = ::SendMessageW(plainWindow, WM_APP, i, 0);
      });
  // Ten idle handlers against the window not extended: no design target, the goal holds today's
  // level (docs/performance.md).
  bench::Report("messages through an extended window", 1 / send.subject, 1 / send.baseline, "messages",
                bench::AtLeast(0.45, 0.16));
  // Every message reached the window's own procedure through the extender.
  const bool passed = ::SendMessageW(extendedWindow, WM_APP, 41, 0) == 42 && extendedAnswer > 0 && plainAnswer > 0;
  owner->CloseAll();
  extender.reset();
  ::DestroyWindow(extendedWindow);
  ::DestroyWindow(plainWindow);
  if (handlers != 10) std::printf("window_extender: %d handlers instead of 10\n", handlers);
  return bench::ExitCode(passed && handlers == 10 ? 0 : 2);
}

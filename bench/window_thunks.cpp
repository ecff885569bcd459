// Cost of a window procedure call through a thunk (readability check, two locked counter
// operations, one indirect call) against a plain window procedure, called directly and through
// SendMessage.
#include <windows.h>

#include "bench/harness.h"
#include "hookengine/subclass/thunk_pool.h"
#include "support/windows/window_method.h"

namespace {

using namespace cadrelle;

struct Handler {
  long calls = 0;
  void WndProc(HWND, hook::WindowMessage& m) {
    ++calls;
    m.Result = calls;
  }
};

long g_plainCalls = 0;
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) return ++g_plainCalls;
  return ::DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int main() {
  Handler handler;
  auto thunk = reinterpret_cast<WNDPROC>(hook::MakeObjectInstance(hook::BindWindowMethod<&Handler::WndProc>(&handler)));
  WNDPROC volatile plain = &PlainProc;
  if (!thunk) {
    std::printf("window_thunks: no thunk could be made\n");
    return 1;
  }
  const bench::PairTimes call = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) thunk(nullptr, WM_APP, 0, 0);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) plain(nullptr, WM_APP, 0, 0);
      });
  bench::Report("window procedure call through a thunk", 1 / call.subject, 1 / call.baseline, "calls",
                "(a readability check, two locked operations, an indirect call)");

  WNDCLASSW wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleThunkBench";
  ::RegisterClassW(&wc);
  HWND plainWindow = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                       wc.hInstance, nullptr);
  HWND thunkWindow = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                       wc.hInstance, nullptr);
  ::SetWindowLongPtrW(thunkWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk));
  const bench::PairTimes send = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) ::SendMessageW(thunkWindow, WM_APP, 0, 0);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) ::SendMessageW(plainWindow, WM_APP, 0, 0);
      });
  bench::Report("SendMessage to a thunk window procedure", 1 / send.subject, 1 / send.baseline, "messages",
                bench::AtLeast(0.7));
  // Every call through the thunk reached the handler.
  const long before = handler.calls;
  const bool reached = ::SendMessageW(thunkWindow, WM_APP, 0, 0) == before + 1;
  ::DestroyWindow(thunkWindow);
  ::DestroyWindow(plainWindow);
  return bench::ExitCode(reached && handler.calls > 0 ? 0 : 2);
}

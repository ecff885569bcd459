#include "center/tests/helpers/bench_windows.h"

#include <string>

#include "support/messenger/wire_format.h"

namespace cadrelle::testing {
namespace {

struct WindowThread {
  const wchar_t* className;
  WNDPROC proc;
  HWND window = nullptr;
  HANDLE ready = nullptr;
};

DWORD WINAPI RunWindowThread(void* param) {
  auto* start = static_cast<WindowThread*>(param);
  WNDCLASSW wc{};
  wc.lpfnWndProc = start->proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = start->className;
  ::RegisterClassW(&wc);
  start->window = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
  ::SetEvent(start->ready);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}

HWND StartWindowThread(WindowThread& start) {
  if (start.window) return start.window;
  start.ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = ::CreateThread(nullptr, 0, &RunWindowThread, &start, 0, nullptr);
  if (thread) {
    ::WaitForSingleObject(start.ready, 5000);
    ::CloseHandle(thread);
  }
  return start.window;
}

LRESULT CALLBACK BareWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return 1;
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT CALLBACK EchoWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COPYDATA) return ::DefWindowProcW(wnd, msg, wParam, lParam);
  // The request taken the way the server takes it (a copy), answered in the send's own answer
  // as the server answers a hook client from its reply area: the request's id stands for the
  // reply.
  const std::string bytes = messenger::CopyDataBytes(lParam);
  const auto id = messenger::ReadFirstId(bytes);
  return id ? *id : 0;
}

}  // namespace

HWND StartBareWindow() {
  static WindowThread start{L"cadrelle_test_bare_window", &BareWndProc};
  return StartWindowThread(start);
}

HWND StartEchoWindow() {
  static WindowThread start{L"cadrelle_test_echo_window", &EchoWndProc};
  return StartWindowThread(start);
}

}  // namespace cadrelle::testing

#include "center/tests/helpers/bench_windows.h"

#include <string>

#include "center/messenger/worker_pool.h"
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

center::WorkerPool& EchoWorkers() {
  // The server's limits (docs/messenger.md).
  static center::WorkerPool pool(8, 4096);
  return pool;
}

LRESULT CALLBACK EchoWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COPYDATA) return ::DefWindowProcW(wnd, msg, wParam, lParam);
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds) return 0;
  const ULONG_PTR code = cds->dwData;
  const std::string bytes = messenger::CopyDataBytes(lParam);
  ::ReplyMessage(1);
  HWND replyTo = reinterpret_cast<HWND>(wParam);
  const auto id = messenger::ReadFirstId(bytes);
  if (!replyTo || !id) return 1;
  // The benchmark's receiver answers with the request's data, "x". Patiently, as the server
  // does: a client's thread that sat idle since the last run counts as hung while it wakes.
  EchoWorkers().Submit([replyTo, code, wnd, payload = messenger::PackReply(*id, "x")] {
    messenger::SendCopyData(replyTo, reinterpret_cast<WPARAM>(wnd), code, payload, messenger::kServerSendTimeoutMs,
                            nullptr, messenger::kSendPatient);
  });
  return 1;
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

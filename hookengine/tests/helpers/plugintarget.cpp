// Test target of the application tests: a GUI program into which the global hooks of the test
// build hookprobe.dll bring the library with its recording plug-in.
//   plugintarget <probe-library>
// It loads the probe itself first (no hook call yet), reads the messenger client's state,
// retrieves one message, reads the state again and reports "states <before> <after>
// window=<hex> client=<the messenger client's thread id>"; then it pumps messages. Commands on
// standard input: "nudge" (a message through its queue, that is, a hook call), "awaitend"
// (waits for the messenger client's thread to end, then "ended"), "exit" (also the end of input).
#include <windows.h>

#include <string>

#include "support/tests/helpers/command_loop.h"
#include "support/tests/helpers/line_io.h"
#include "support/win/unique_handle.h"

using cadrelle::testing::Emit;

namespace {

using StateFn = LONG(WINAPI*)();
using ThreadIdFn = DWORD(WINAPI*)();

HWND g_window = nullptr;
ThreadIdFn g_clientThreadId = nullptr;

// Waits up to 30 s for the thread to end while the window goes on taking its messages, as
// the main thread of a program would; the commands wait their turn.
void AwaitThreadEnd(DWORD threadId) {
  cadrelle::win::Handle thread(::OpenThread(SYNCHRONIZE, FALSE, threadId));
  if (!thread) return;
  const HANDLE handle = thread.get();
  const ULONGLONG deadline = ::GetTickCount64() + 30000;
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return;
    const DWORD woken =
        ::MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    while (::PeekMessageW(&msg, g_window, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void Run(const std::string& line) {
  if (line == "nudge") {
    ::PostMessageW(g_window, WM_NULL, 0, 0);
  } else if (line == "awaitend") {
    AwaitThreadEnd(g_clientThreadId ? g_clientThreadId() : 0);
    Emit("ended");
  } else if (line == "exit") {
    ::PostMessageW(g_window, WM_CLOSE, 0, 0);
  }
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) ::PostQuitMessage(0);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  ::SetEnvironmentVariableW(L"CADRELLE_PLUGIN_PROBE", L"1");
  HMODULE probe = ::LoadLibraryW(argv[1]);
  if (!probe) {
    Emit("no-probe");
    return 3;
  }
  auto state = reinterpret_cast<StateFn>(reinterpret_cast<void*>(::GetProcAddress(probe, "ProbeMessengerState")));
  g_clientThreadId =
      reinterpret_cast<ThreadIdFn>(reinterpret_cast<void*>(::GetProcAddress(probe, "ProbeClientThreadId")));
  const LONG before = state ? state() : -3;

  WNDCLASSW wc{};
  wc.lpfnWndProc = &WndProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleTestPluginTarget";
  ::RegisterClassW(&wc);
  g_window = ::CreateWindowExW(0, wc.lpszClassName, L"Cadrelle plug-in target", WS_OVERLAPPEDWINDOW,
                               20, 20, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  if (!g_window) return 4;
  ::PostMessageW(g_window, WM_APP, 0, 0);
  MSG msg;
  ::PeekMessageW(&msg, g_window, WM_APP, WM_APP, PM_REMOVE);
  const LONG after = state ? state() : -3;
  cadrelle::testing::RunCommandLoop("states " + std::to_string(before) + " " + std::to_string(after) +
                                        " window=" + cadrelle::testing::HexHandle(g_window) + " client=" +
                                        std::to_string(g_clientThreadId ? g_clientThreadId() : 0),
                                    &Run);
  return 0;
}

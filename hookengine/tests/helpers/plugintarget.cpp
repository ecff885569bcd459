// Test target of the application tests: a GUI program into which the global hooks of the test
// build hookprobe.dll bring the library with its recording plug-in.
//   plugintarget <probe-library>
// It loads the probe itself first (no hook call yet), reads the messenger client's state,
// retrieves one message, reads the state again and reports "states <before> <after>
// window=<hex>"; then it pumps messages. Commands on standard input: "nudge" (a message
// through its queue, that is, a hook call), "awaitend" (waits for the messenger client's
// thread to end, then "ended"), "exit" (also the end of input).
#include <windows.h>

#include <string>
#include <thread>

#include "support/tests/helpers/line_io.h"
#include "support/win/unique_handle.h"

using cadrelle::testing::Emit;

namespace {

using StateFn = LONG(WINAPI*)();
using ThreadIdFn = DWORD(WINAPI*)();

HWND g_window = nullptr;

void ReadCommands(ThreadIdFn threadId) {
  std::string line;
  while (cadrelle::testing::ReadLine(line)) {
    if (line == "nudge") {
      ::PostMessageW(g_window, WM_NULL, 0, 0);
    } else if (line == "awaitend") {
      cadrelle::win::Handle thread(::OpenThread(SYNCHRONIZE, FALSE, threadId ? threadId() : 0));
      if (thread) ::WaitForSingleObject(thread.get(), 30000);
      Emit("ended");
    } else if (line == "exit") {
      break;
    }
  }
  ::PostMessageW(g_window, WM_CLOSE, 0, 0);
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
  auto threadId =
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
  Emit("states " + std::to_string(before) + " " + std::to_string(after) +
       " window=" + cadrelle::testing::HexHandle(g_window));

  std::thread reader(ReadCommands, threadId);
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  reader.join();
  return 0;
}

// Starts like a single-instance program: "start <name> <event> <command>" says "waiting" and
// waits for the named event (so that several probes start at the same moment), then either
// becomes the owner and waits for the hand-over of a later start, or hands its command over
// and ends.
// "probe <name>" only reports whether another instance runs.
#include <windows.h>

#include <string>

#include "foundation/app/single_instance.h"
#include "support/tests/helpers/line_io.h"

using namespace cadrelle;
using cadrelle::testing::Emit;

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wstring(argv[1]) == L"probe") {
    Emit(std::string("another ") +
         (SingleAppInstance(argv[2]).IsAnotherInstanceRunning() ? "1" : "0"));
    return 0;
  }
  if (argc < 5 || std::wstring(argv[1]) != L"start") return 64;
  // A hidden top-level window, made before the race, receives the hand-over broadcast.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
  const UINT message = DelayedCommandMessage();
  HANDLE start = ::OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
  Emit("waiting");
  if (start) ::WaitForSingleObject(start, 10000);
  SingleAppInstance instance(argv[2]);
  if (instance.CheckAndRegister()) {
    instance.ActivateFirstInstance(static_cast<std::int32_t>(std::wcstol(argv[4], nullptr, 0)));
    Emit("handed-over");
    return 2;
  }
  Emit("owner");
  const DWORD begin = ::GetTickCount();
  MSG msg;
  while (::GetTickCount() - begin < 10000) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      continue;
    }
    if (msg.message == message) {
      Emit("received " + std::to_string(msg.wParam) + " " + std::to_string(msg.lParam));
      return 1;
    }
    ::DispatchMessageW(&msg);
  }
  ::DestroyWindow(window);
  Emit("nothing received");
  return 1;
}

#pragma once
// What the programs that test the whole system on a virtual desktop of their own share: the
// desktop joined before any window is made (a process keeps the desktop of its first window,
// and SendInput reaches the desktop of the thread), and a wait that pumps while it polls.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "tools/demo/demo_setup.h"

namespace cadrelle::demo {

// Makes the named desktop a Wine virtual desktop of that size with a taskbar and joins it;
// false (with the reason on standard error) when it cannot be joined.
inline bool JoinTestDesktop(const wchar_t* name, const wchar_t* size) {
  ConfigureDesktop(name, size);
  HDESK desktop = ::CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop && ::SetThreadDesktop(desktop)) return true;
  std::fprintf(stderr, "the tests' virtual desktop could not be joined (error %lu)\n", ::GetLastError());
  return false;
}

// Polls the condition until it holds or the limit passes, pumping this thread's messages (the
// messenger's replies): only other processes' timing can make it true.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

}  // namespace cadrelle::demo

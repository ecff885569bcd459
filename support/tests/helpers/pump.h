#pragma once
// Pumping the calling thread's messages while a test waits for something that arrives as a
// message (a timer of the code under test, a window message of another process) or that only
// another process's timing makes true (the shell's drawing, a hooked program's windows).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace cadrelle::testing {

// Handles everything posted to the thread so far.
inline void PumpPosted() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Pumps until the condition holds (true) or the time is up (false). The condition is asked
// after each batch of messages and at least every 20 ms. The default limit is a guard for a
// broken build, not a timing expectation.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    PumpPosted();
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 20)),
                                QS_ALLINPUT);
  }
}

}  // namespace cadrelle::testing

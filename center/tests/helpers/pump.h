#pragma once
// Pumping the calling thread's messages while a test waits for something that arrives as a
// message (a timer of the code under test, a window message of another process).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace cadrelle::testing {

// Pumps until the condition holds (true) or the time is up (false).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 20)),
                                QS_ALLINPUT);
  }
}

// Handles everything posted to the thread so far.
inline void PumpPosted() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace cadrelle::testing

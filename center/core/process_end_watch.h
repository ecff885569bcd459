#pragma once
// Posts a message to a window once a process ends: the wait runs on a thread of the system's
// pool, which only posts, so the window's thread does the work. One process at a time.
#include <windows.h>

#include "support/win/unique_handle.h"

namespace cadrelle::center {

class ProcessEndWatch {
 public:
  ProcessEndWatch() = default;
  ProcessEndWatch(const ProcessEndWatch&) = delete;
  ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;
  ~ProcessEndWatch() { Stop(); }

  // Watches the process (another watch stops first); false when it cannot be watched (it ended
  // already, or may not be opened).
  bool Watch(DWORD processId, HWND window, UINT message);
  // Waits for a callback that is running: none posts after this returns.
  void Stop() noexcept;
  bool Watching() const noexcept { return wait_ != nullptr; }

 private:
  struct Target {
    HWND window = nullptr;
    UINT message = 0;
  };
  static void CALLBACK Ended(void* context, BOOLEAN);

  win::Handle process_;
  HANDLE wait_ = nullptr;
  Target target_;
};

}  // namespace cadrelle::center

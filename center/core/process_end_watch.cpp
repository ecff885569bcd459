#include "center/core/process_end_watch.h"

namespace cadrelle::center {

void CALLBACK ProcessEndWatch::Ended(void* context, BOOLEAN) {
  const auto* target = static_cast<const Target*>(context);
  ::PostMessageW(target->window, target->message, 0, 0);
}

bool ProcessEndWatch::Watch(DWORD processId, HWND window, UINT message) {
  Stop();
  if (!processId || !window) return false;
  process_.reset(::OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process_) return false;
  target_ = Target{window, message};
  if (!::RegisterWaitForSingleObject(&wait_, process_.get(), &Ended, &target_, INFINITE, WT_EXECUTEONLYONCE)) {
    wait_ = nullptr;
    process_.reset();
    return false;
  }
  return true;
}

void ProcessEndWatch::Stop() noexcept {
  if (wait_) ::UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
  wait_ = nullptr;
  process_.reset();
}

}  // namespace cadrelle::center

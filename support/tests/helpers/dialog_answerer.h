#pragma once
// Answers the dialogs ("#32770": message boxes, common dialogs) that the calling thread opens
// while the object lives: the answer runs as each one activates, so a test neither waits for
// the dialog to appear nor leaves one open that nobody answers. Post the answer (keys,
// WM_COMMAND): the dialog is still being shown when the answer runs.
#include <windows.h>

#include <functional>
#include <string>

namespace cadrelle::testing {

class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::function<void(HWND dialog)> answer) : answer_(std::move(answer)) {
    previous_ = current_;
    current_ = this;
    hook_ = ::SetWindowsHookExW(WH_CBT, &DialogAnswerer::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~DialogAnswerer() {
    ::UnhookWindowsHookEx(hook_);
    current_ = previous_;
  }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  int answered = 0;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && current_) {
      const HWND window = reinterpret_cast<HWND>(wParam);
      wchar_t className[16] = {};
      ::GetClassNameW(window, className, 16);
      if (std::wstring(className) == L"#32770") {
        ++current_->answered;
        current_->answer_(window);
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline thread_local DialogAnswerer* current_ = nullptr;
  DialogAnswerer* previous_ = nullptr;
  std::function<void(HWND)> answer_;
  HHOOK hook_ = nullptr;
};

}  // namespace cadrelle::testing

#pragma once
// Message-only windows with a procedure of the test's own: the two ends of a WM_COPYDATA
// exchange. The far end runs on a thread of its own, so that a send to it waits as a send to
// another program's window does.
#include <windows.h>

#include <functional>
#include <future>
#include <thread>

namespace cadrelle::testing {

inline HWND MessageOnlyWindow(WNDPROC proc) {
  const HWND window =
      ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (window) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return window;
}

// The window lives while the object does; its thread pumps until then. Ending it in the
// destructor keeps a failed assertion (which returns early) from leaving a joinable thread.
// The thread joins the desktop of the thread that made the object before it makes the window:
// a new thread starts in the process's desktop, not in one its creator joined, and a
// message-only window is found only by the threads of its own desktop.
class MessageWindowThread {
 public:
  explicit MessageWindowThread(WNDPROC proc) : MessageWindowThread([proc] { return MessageOnlyWindow(proc); }) {}
  // `make` runs on the window's thread and returns its window.
  explicit MessageWindowThread(const std::function<HWND()>& make) {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    const HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
    thread_ = std::thread([this, &make, &made, desktop] {
      threadId_ = ::GetCurrentThreadId();
      if (desktop) ::SetThreadDesktop(desktop);
      const HWND own = make();
      made.set_value(own);
      MSG msg;
      while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
      if (own) ::DestroyWindow(own);
    });
    window_ = window.get();
  }
  MessageWindowThread(const MessageWindowThread&) = delete;
  MessageWindowThread& operator=(const MessageWindowThread&) = delete;
  ~MessageWindowThread() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

  HWND Window() const { return window_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

}  // namespace cadrelle::testing

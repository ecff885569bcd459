#pragma once
// The messenger benchmark's floor on the client side: a thread with a message-only window, to
// which the calling thread posts each request as the hook library's client does; the window
// sends the request frame to the stand-in center's echo window (center/tests/helpers/
// bench_windows.h) naming itself, takes the reply frame that comes back the way the client
// does (copies it, releases the sender, reads it) and wakes the caller. No pending requests,
// ids, retries or registration: the path of a round trip without the messenger's own work.
#include <windows.h>

#include <string>

namespace cadrelle::testing {

class BareRequester {
 public:
  BareRequester();
  BareRequester(const BareRequester&) = delete;
  BareRequester& operator=(const BareRequester&) = delete;
  ~BareRequester();

  bool Started() const { return window_ != nullptr; }
  // One request to the echo window and its reply; false when either did not go through
  // within 5 s.
  bool RoundTrip(HWND echo, const std::string& frame);

 private:
  static DWORD WINAPI Run(void* self);
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HANDLE ready_;
  HANDLE done_;
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  // Set by the caller before its post; the post orders them before the window's read.
  HWND target_ = nullptr;
  const std::string* frame_ = nullptr;
  bool failed_ = false;
};

}  // namespace cadrelle::testing

#pragma once
// The messenger benchmark's floor on the client side: a thread with a message-only window, to
// which the calling thread posts each request as the hook library's client does; the window
// sends the request frame to the stand-in center's echo window (center/tests/helpers/
// bench_windows.h) naming itself, takes the send's answer as the reply (the echo answers with
// the request's id, as the server answers a hook client from its reply area) and wakes the
// caller. No pending requests, keys, reply frames, retries or registration: the path of a
// round trip without the messenger's own work.
#include <windows.h>

#include <cstdint>
#include <string>

namespace cadrelle::testing {

class BareRequester {
 public:
  BareRequester();
  BareRequester(const BareRequester&) = delete;
  BareRequester& operator=(const BareRequester&) = delete;
  ~BareRequester();

  bool Started() const { return window_ != nullptr; }
  // One request (a frame with this body and a trip number of its own as its id) to the echo
  // window and its reply in the send's answer; why it failed when the send did not go through
  // within 5 s or answered another trip, or nothing.
  std::string RoundTrip(HWND echo, const std::string& body);

 private:
  static DWORD WINAPI Run(void* self);
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HANDLE ready_;
  HANDLE done_;
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  // Set by the caller before its post; the post orders them before the window's read. The
  // frame is a copy: a trip that failed may still be on its way when the caller is gone.
  HWND target_ = nullptr;
  std::string frame_;
  std::int32_t trip_ = 0;
  // Set by the window's thread before it sets done_.
  std::string failure_;
};

}  // namespace cadrelle::testing

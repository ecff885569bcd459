#include "hookengine/tests/helpers/bare_requester.h"

#include "support/messenger/wire_format.h"

namespace cadrelle::testing {

namespace {
constexpr wchar_t kClassName[] = L"cadrelle_test_bare_requester";
}

BareRequester::BareRequester()
    : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  thread_ = ::CreateThread(nullptr, 0, &BareRequester::Run, this, 0, nullptr);
  if (thread_) ::WaitForSingleObject(ready_, 5000);
}

BareRequester::~BareRequester() {
  if (window_) ::PostMessageW(window_, WM_QUIT, 0, 0);
  if (thread_) {
    ::WaitForSingleObject(thread_, 5000);
    ::CloseHandle(thread_);
  }
  ::CloseHandle(done_);
  ::CloseHandle(ready_);
}

DWORD WINAPI BareRequester::Run(void* param) {
  auto* self = static_cast<BareRequester*>(param);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &BareRequester::WndProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  ::RegisterClassW(&wc);
  HWND wnd = ::CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (wnd) ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  self->window_ = wnd;
  ::SetEvent(self->ready_);
  MSG msg;
  while (wnd && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  if (wnd) ::DestroyWindow(wnd);
  return 0;
}

LRESULT CALLBACK BareRequester::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<BareRequester*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(wnd, msg, wParam, lParam);
  if (msg == messenger::kDeliverMessage) {
    // Patient: the echo window's thread, idle since the last run, counts as hung while ten
    // clients' first requests wake it.
    LRESULT answer = 0;
    if (!messenger::SendCopyData(self->target_, reinterpret_cast<WPARAM>(wnd), messenger::kCopyDataRequest,
                                 self->frame_, 5000, &answer, messenger::kSendPatient))
      self->failure_ = "the send to the echo window failed, error " + std::to_string(::GetLastError());
    else if (answer != self->trip_)
      self->failure_ = "the echo window answered " + std::to_string(answer) + " to trip " + std::to_string(self->trip_);
    ::SetEvent(self->done_);
    return 0;
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

std::string BareRequester::RoundTrip(HWND echo, const std::string& body) {
  if (!window_) return "no requester window";
  target_ = echo;
  frame_ = messenger::PackRequest(++trip_, body);
  failure_.clear();
  ::ResetEvent(done_);
  if (!::PostMessageW(window_, messenger::kDeliverMessage, 0, messenger::kCopyDataRequest))
    return "the post to the requester failed, error " + std::to_string(::GetLastError());
  if (::WaitForSingleObject(done_, 5000) != WAIT_OBJECT_0) return "no reply within 5 s";
  return failure_;
}

}  // namespace cadrelle::testing

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "support/messenger/wire_format.h"
#include "support/win/unique_handle.h"

namespace cadrelle::messenger {
namespace {

LRESULT CALLBACK AnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) return 7;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A window on a thread that asks for its messages once, then not for longer than the 5 s after
// which Wine (as Windows) counts it as hung; it then takes the messages sent to it only once
// one is waiting, or once the test says it is done. It never waits on its queue meanwhile,
// which would count as looking at its messages.
class QuietReceiver {
 public:
  QuietReceiver() : quiet_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~QuietReceiver() {
    ::SetEvent(done_.get());
    thread_.join();
  }
  // Once the receiver is quiet (hung as the system sees it), its window; nothing after 20 s.
  HWND WaitQuiet() { return ::WaitForSingleObject(quiet_.get(), 20000) == WAIT_OBJECT_0 ? window_ : nullptr; }

 private:
  void Run() {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window_) ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringProc));
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // The time is the state under test: the system's own limit of 5 s, and a margin.
    ::WaitForSingleObject(done_.get(), 5500);
    ::SetEvent(quiet_.get());
    while (!(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) &&
           ::WaitForSingleObject(done_.get(), 1) == WAIT_TIMEOUT) {
    }
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (window_) ::DestroyWindow(window_);
  }

  win::Handle quiet_;
  win::Handle done_;
  HWND window_ = nullptr;
  std::thread thread_;
};

// A reply or a command that the server sends once reaches a client thread that sat idle for
// more than 5 s and has not asked for its messages yet: the patient send waits for it. The
// control, a send that gives up on a hung receiver, fails: had it reached the queue, the
// receiver would have taken it.
TEST(PatientSend, ReachesAThreadThatDidNotAskForItsMessagesForFiveSeconds) {
  QuietReceiver receiver;
  const HWND window = receiver.WaitQuiet();
  ASSERT_NE(window, nullptr);

  EXPECT_FALSE(SendCopyData(window, 0, kCopyDataRequest, "control", 5000, nullptr, kSendBlocking));

  LRESULT answer = 0;
  EXPECT_TRUE(SendCopyData(window, 0, kCopyDataRequest, "patient", 5000, &answer, kSendPatient));
  EXPECT_EQ(answer, 7);
}

}  // namespace
}  // namespace cadrelle::messenger

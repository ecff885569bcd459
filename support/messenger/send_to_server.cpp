#include "support/messenger/send_to_server.h"

#include <windows.h>

#include "support/messenger/sender_proof.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace cadrelle::messenger {
namespace {

// The frames this process's second-start sends are sending now; the center asks the sender
// window about them while the send waits.
FramesInFlight& Sending() {
  static FramesInFlight frames;
  return frames;
}

LRESULT CALLBACK SenderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || cds->dwData != kCopyDataProof) return 1;  // the center's reply: nobody waits for it
    try {
      return Sending().Answer(lParam);
    } catch (...) {
      return 0;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateSenderWindow() noexcept {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &SenderProc;
  wc.hInstance = instance;
  wc.lpszClassName = kMessengerSenderClassName;
  ::RegisterClassExW(&wc);  // registered by an earlier call: fine
  return ::CreateWindowExW(WS_EX_TOOLWINDOW, kMessengerSenderClassName, L"", WS_POPUP, 0, 0, 0, 0,
                           HWND_MESSAGE, nullptr, instance, nullptr);
}

}  // namespace

bool SendToMessengerServer(ServerInstance instance, std::string_view name, std::string_view data,
                           std::int32_t code) {
  HWND server = FindServerWindow(instance);
  if (!server) return false;
  // The center's answer to this window is not waited for; destroying the window makes the
  // center's delivery fail at once. The window answers the center's question whether this
  // process sends the frame, while the send waits.
  win::Window sender(CreateSenderWindow());
  const std::string frame =
      PackRequest(kNoRequestId, PackRequestBody(name, code, data, ::GetCurrentProcessId()));
  FramesInFlight::Sending sending(Sending(), frame);
  LRESULT answer = 0;
  return SendCopyData(server, reinterpret_cast<WPARAM>(sender.get()), kCopyDataRequest, frame, kHandshakeTimeoutMs,
                      &answer, kSendAnswering) &&
         answer == 1;
}

}  // namespace cadrelle::messenger

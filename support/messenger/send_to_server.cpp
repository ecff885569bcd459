#include "support/messenger/send_to_server.h"

#include <windows.h>

#include "support/win/unique_handle.h"

namespace cadrelle::messenger {
namespace {

constexpr wchar_t kSenderWindowClass[] = L"kzr_MessengerSenderWindow";

HWND CreateSenderWindow() noexcept {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kSenderWindowClass;
  ::RegisterClassExW(&wc);  // registered by an earlier call: fine
  return ::CreateWindowExW(WS_EX_TOOLWINDOW, kSenderWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                           HWND_MESSAGE, nullptr, instance, nullptr);
}

}  // namespace

bool SendToMessengerServer(ServerInstance instance, std::string_view name, std::string_view data,
                           std::int32_t code) {
  HWND server = FindServerWindow(instance);
  if (!server) return false;
  // The center's answer to this window is not waited for; destroying the window makes the
  // center's delivery fail at once.
  win::Window sender(CreateSenderWindow());
  const std::string frame =
      PackRequest(kNoRequestId, PackRequestBody(name, code, data, ::GetCurrentProcessId()));
  LRESULT answer = 0;
  return SendCopyData(server, reinterpret_cast<WPARAM>(sender.get()), kCopyDataRequest, frame,
                      kHandshakeTimeoutMs, &answer) &&
         answer == 1;
}

}  // namespace cadrelle::messenger

#pragma once
// A request to the running center as a hook library sends it: with a window of this process
// named as the sender, so that the center can verify the process id (a window on a thread of
// its own, which takes the center's replies and answers its question whether the frame is
// this process's: nothing waits for the test's thread). With
// a claimed process id instead, the request names no window and the id is only claimed.
#include <windows.h>

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"

namespace cadrelle::testing {

// The frames this process is sending as a hook library; the sender window answers the center's
// question about them (support/messenger/sender_proof.h).
inline messenger::FramesInFlight& HookLibraryFramesInFlight() {
  static messenger::FramesInFlight frames;
  return frames;
}

inline LRESULT CALLBACK HookLibrarySenderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return data && data->dwData == messenger::kCopyDataProof ? HookLibraryFramesInFlight().Answer(lParam) : 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

inline HWND HookLibrarySenderWindow() {
  static const HWND window = [] {
    std::promise<HWND> made;
    std::future<HWND> result = made.get_future();
    // On the desktop of the thread that asks first (a test that joined a virtual desktop).
    const HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
    std::thread([made = std::move(made), desktop]() mutable {
      ::SetThreadDesktop(desktop);
      WNDCLASSW wc{};
      wc.lpfnWndProc = &HookLibrarySenderProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"CadrelleHookLibrarySender";
      ::RegisterClassW(&wc);
      const HWND own = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         wc.hInstance, nullptr);
      if (own) messenger::AllowMessengerMessages(own);
      made.set_value(own);
      MSG msg;
      while (own && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    }).detach();
    return result.get();
  }();
  return window;
}

inline bool SendAsHookLibrary(std::string_view receiver, std::int32_t code, std::string_view data,
                              DWORD claimedProcess = 0, UINT timeoutMs = 5000) {
  const HWND server = messenger::FindServerWindow(messenger::ServerInstance::kMain);
  const DWORD process = claimedProcess ? claimedProcess : ::GetCurrentProcessId();
  const std::string frame =
      messenger::PackRequest(messenger::kNoRequestId, messenger::PackRequestBody(receiver, code, data, process));
  const WPARAM sender = claimedProcess ? 0 : reinterpret_cast<WPARAM>(HookLibrarySenderWindow());
  messenger::FramesInFlight::Sending sending(HookLibraryFramesInFlight(), frame);
  return server && messenger::SendCopyData(server, sender, messenger::kCopyDataRequest, frame, timeoutMs);
}

}  // namespace cadrelle::testing

#pragma once
// Reads a window's item of a running center's window registry over the messenger, as a test
// of the whole system does (the center answers only when started for tests:
// center/plugins/window_registry_query.h, docs/center.md "Reading the window registry from a
// test"). Header-only: any
// test program that links the center library can use it.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "center/plugins/window_registry_query.h"
#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"
#include "support/text/packed_values.h"

namespace cadrelle::testing {

using center::WindowParams;

namespace window_params_query_detail {

inline std::optional<std::string>& Reply() {
  static std::optional<std::string> reply;
  return reply;
}

// The query being sent, for the center's question whether it is this process's.
inline messenger::FramesInFlight& Sending() {
  static messenger::FramesInFlight frames;
  return frames;
}

inline LRESULT CALLBACK ReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data && data->dwData == messenger::kCopyDataProof) return Sending().Answer(lParam);
    if (data && data->dwData == messenger::kCopyDataRequest)
      if (auto reply = messenger::ReadReply(messenger::CopyDataBytes(lParam))) Reply() = reply->result;
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace window_params_query_detail

// The params of the window's registry item: nullopt when the center did not answer in time;
// an empty inner optional when the window is not registered. Pumps this thread's messages
// while it waits (the reply comes as a message to a window of this thread).
inline std::optional<std::optional<WindowParams>> QueryWindowParams(HWND window, DWORD timeoutMs = 5000) {
  namespace d = window_params_query_detail;
  const HWND server = messenger::FindServerWindow(messenger::ServerInstance::kMain);
  if (!server) return std::nullopt;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &d::ReplyProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleWindowParamsQuery";
  ::RegisterClassW(&wc);
  const HWND replyWindow = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                             wc.hInstance, nullptr);
  if (!replyWindow) return std::nullopt;
  messenger::AllowMessengerMessages(replyWindow);
  d::Reply().reset();
  // The reply is sent with SMTO_ABORTIFHUNG: a thread that has taken no message for 5 s (a test
  // that waited for a process) counts as hung, and the reply would be dropped. Taken now, the
  // thread's messages make it answer again.
  for (MSG msg; ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) ::DispatchMessageW(&msg);
  static std::int32_t nextId = 1;
  const std::string frame = messenger::PackRequest(
      nextId++, messenger::PackRequestBody(center::kWindowRegistryQueryReceiver, center::kQueryWindowParams,
                                           PackValues({PackedHandle(window)}), ::GetCurrentProcessId()));
  std::optional<std::optional<WindowParams>> result;
  std::optional<messenger::FramesInFlight::Sending> sending(std::in_place, d::Sending(), frame);
  const bool sent = messenger::SendCopyData(server, reinterpret_cast<WPARAM>(replyWindow), messenger::kCopyDataRequest,
                                            frame, timeoutMs, nullptr, messenger::kSendAnswering);
  sending.reset();
  if (sent) {
    const DWORD deadline = ::GetTickCount() + timeoutMs;
    while (!d::Reply() && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    if (d::Reply()) result = center::UnpackWindowParamsReply(*d::Reply());
  }
  ::DestroyWindow(replyWindow);
  return result;
}

// One param of a registered window's item, or "<no item>", "<none>", "<no answer>".
inline std::string QueryWindowParam(HWND window, const std::string& name, DWORD timeoutMs = 5000) {
  const auto answer = QueryWindowParams(window, timeoutMs);
  if (!answer) return "<no answer>";
  if (!*answer) return "<no item>";
  for (const auto& [key, value] : **answer)
    if (key == name) return value;
  return "<none>";
}

}  // namespace cadrelle::testing

#include "hookengine/entry/queue_detection.h"

#include <memory>

#include "hookengine/detection/noninvasive_mark.h"
#include "hookengine/detection/offer_window.h"
#include "hookengine/detection/raw_input_hotkey.h"
#include "hookengine/detection/top_level_window.h"
#include "hookengine/detection/window_tests.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/entry/sent_message_detection.h"
#include "hookengine/framework/message_handler.h"
#include "hookengine/framework/part_kinds.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/threads/record_table.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/os/host_switches.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_owners.h"

namespace cadrelle::hook {
namespace {

// A posted message of a window served without subclassing, kept until the window has
// processed it, when the extender's AfterMessage runs (ServiceMessage 19).
struct DeferredRecord {
  HWND window = nullptr;
  TMessage message;
  bool beforeHandled = false;
};

RecordTable<DeferredRecord>& Deferred() {
  static RecordTable<DeferredRecord> table;
  return table;
}

void PostDeferred(HWND window, const TMessage& message, bool beforeHandled) {
  // Records of windows destroyed before they retrieved their notice are nobody's now.
  Deferred().ClaimIf([](const DeferredRecord& r) { return !::IsWindow(r.window); });
  auto record = std::make_unique<DeferredRecord>();
  record->window = window;
  record->message = message;
  record->beforeHandled = beforeHandled;
  DeferredRecord* posted = Deferred().Add(std::move(record));
#if CADRELLE_BITS == 64
  const BOOL sent = ::PostMessageW(window, Messages().ServiceMessage, service::DeferredAfterMessage,
                                   reinterpret_cast<LPARAM>(posted));
#else
  const BOOL sent = ::PostMessageA(window, Messages().ServiceMessage, service::DeferredAfterMessage,
                                   reinterpret_cast<LPARAM>(posted));
#endif
  if (!sent) Deferred().Claim(posted);
}

RefPtr<IMessageHandler> ExtenderHandler(IProcessHook& hook, HWND window) {
  const RefPtr<IWindowExtender> extender = hook.GetWindowExtender(window);
  return extender ? extender.Query<IMessageHandler>() : nullptr;
}

bool IsMouseClick(UINT message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

bool IsButtonUp(UINT message) {
  switch (message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      return true;
    default:
      return false;
  }
}

void DetectInLightMode(const MSG& message) {
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (!hook) return;
  if (message.message == Messages().ServiceMessage && message.wParam == service::ReleaseWindow) {
    ReleaseOnServiceMessage(*hook, message.hwnd, message.lParam);
    return;
  }
  if (message.message == Messages().ServiceMessage && message.wParam == service::CaptionChanged) {
    hook->OnCaptionChanged(message.hwnd);
    return;
  }
  if (hook->IsWindowSettled(message.hwnd)) return;
  OfferSubject(*hook, message.hwnd, false);
}

// The posted messages of a window that its extender serves through the hooks: before the
// window sees one, the extender's BeforeMessage (which may swallow it); after the window has
// processed it, AfterMessage through a posted ServiceMessage 19.
void FeedNoninvasiveWindow(MSG& message) {
  const UINT number = message.message;
  const LibraryMessages& messages = Messages();
  const bool deferredNotice = number == messages.ServiceMessage && message.wParam == service::DeferredAfterMessage;
  std::unique_ptr<DeferredRecord> record;
  // Only a record this library posted is used; any other lParam is ignored.
  if (deferredNotice) record = Deferred().Claim(reinterpret_cast<void*>(message.lParam));
  if (!HasNoninvasiveMark(message.hwnd)) return;
  if (!(number < 0xC000 || number == messages.ServiceMessage || number == messages.TaskbarCreated ||
        number == messages.TrayIcon))
    return;
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  const RefPtr<IMessageHandler> handler = hook ? ExtenderHandler(*hook, message.hwnd) : nullptr;
  if (!handler) return;
  if (deferredNotice) {
    if (record && record->window == message.hwnd) handler->AfterMessage(record->message, record->beforeHandled);
    return;
  }
  TMessage seen{number, message.wParam, message.lParam, 0};
  const bool handled = handler->BeforeMessage(seen);
  if (handled) message.message = WM_NULL;
  PostDeferred(message.hwnd, seen, handled);
}

// A click on a child or owned window of an extended window reaches the root's extender (a
// button in a tab strip over the caption, say). True when the root's extender was asked.
bool FeedRootOfClick(MSG& message) {
  HWND root = nullptr;
  if (!GetRootForChildClick(message.hwnd, root) || GetWindowShowState(root) == 1) return false;
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  const RefPtr<IMessageHandler> handler = hook ? ExtenderHandler(*hook, root) : nullptr;
  if (!handler) return false;
  LPARAM position = message.lParam;
  if (message.message >= WM_LBUTTONDOWN && message.message <= WM_MBUTTONDBLCLK) {
    POINT point = message.pt;
    ::ScreenToClient(root, &point);
    position = MAKELPARAM(point.x, point.y);
  }
  TMessage seen{message.message, message.wParam, position, 0};
  if (handler->BeforeMessage(seen)) {
    if (IsButtonUp(message.message)) ::ReleaseCapture();
    message.message = WM_NULL;
  }
  return true;
}

}  // namespace

bool HandleQueuedServiceCommand(const MSG& message) {
  const HWND window = message.hwnd;
  switch (message.wParam) {
    case service::OfferLater: {
      if (!window || IsMessageOnlyChild(window) || !IsTopLevelAppWindow(window)) return false;
      const RefPtr<IProcessHook> hook = CurrentProcessHook();
      if (hook && hook->WindowIsUnbinding(window)) return false;
      OfferWindow(window, TExtensionReason::erDefault, false);
      return true;
    }
    case service::RenewSubclassing: {
      const RefPtr<IProcessHook> hook = CurrentProcessHook();
      if (!window || !hook) return false;
      if (::SendMessageW(window, Messages().ServiceMessage, service::IsExtended, 0) == service::kExtendedAnswer ||
          !hook->HasWindowExtender(window))
        return false;
      // The extender's window procedure no longer answers: its thunk, cut out of the chain,
      // forwards to the class procedure and is forgotten by the window, so that the new
      // extender that follows the release and the offer subclasses the window afresh.
      if (const RefPtr<IWindowExtender> extender = hook->GetWindowExtender(window))
        if (const RefPtr<IWindowHandler> handler = extender.Query<IWindowHandler>()) handler->ResetHook();
      ::SendMessageW(window, Messages().ServiceMessage, service::ReleaseWindow, 0);
      // A chain that no longer reaches the extender never passes it the request: it is
      // released here (no call of its window procedure runs now).
      if (hook->HasWindowExtender(window)) hook->UnregisterWindow(window, kUnregRecheck);
      ::SendMessageW(window, Messages().ServiceMessage, service::OfferWindow, 0);
      return true;
    }
    case service::CaptureMouse:
      ::SetCapture(reinterpret_cast<HWND>(message.lParam));
      return true;
    case service::ReleaseCapture:
      ::ReleaseCapture();
      return true;
    case service::ReturnThunk:
      // Anything that is not a forwarding thunk of the pool, unused by every window, is
      // ignored: any process can post this.
      ReturnThunkIfUnused(reinterpret_cast<void*>(message.lParam));
      return true;
    case service::RecheckRule: {
      const RefPtr<IProcessHook> hook = CurrentProcessHook();
      if (!hook || !hook->IsActive()) return false;
      // A thread whose windows were open before the first rules gets its hooks here, so that
      // the offer that follows reaches its call-window-procedure hook.
      HookCurrentThread();
      if (window) hook->RecheckWindowRule(window, message.lParam != service::kRecheckIfChanged);
      return true;
    }
    default:
      return false;
  }
}

void DetectFromQueue(MSG& message, WPARAM removeFlags) {
  const HWND window = message.hwnd;
  if (!window) return;
  const bool light = CurrentDetectionModes().light;
  const bool removing = (removeFlags & PM_REMOVE) != 0;
  const bool deferredNotice =
      message.message == Messages().ServiceMessage && message.wParam == service::DeferredAfterMessage;
  const bool click = removing && IsMouseClick(message.message) && AnyWindowExtenders();
  const bool rawInput = removing && message.message == WM_INPUT;
  const bool dopus = Host().HostIsDopusrt;
  // Most messages of most programs stop here, before any window test.
  if (!light && !(removing && (HasNoninvasiveMark(window) || deferredNotice)) && !click && !rawInput && !dopus)
    return;
  if (IsMessageOnlyChild(window)) {
    // Nobody else will claim a record that was posted to such a window.
    if (removing && deferredNotice) Deferred().Claim(reinterpret_cast<void*>(message.lParam));
    return;
  }
  if (light && ProcessHookPublished()) DetectInLightMode(message);
  if (removing) {
    FeedNoninvasiveWindow(message);
    if (click && FeedRootOfClick(message)) return;
  }
  wchar_t className[64];
  // A program that peeks at its input without removing it would otherwise see each hot key
  // twice.
  if (rawInput && GET_RAWINPUT_CODE_WPARAM(message.wParam) == RIM_INPUT &&
      std::wstring_view(ReadClassName(window, className)) == L"DIEmWin") {
    SetDIEmWinWindow(window);
    RawInputHotKey(reinterpret_cast<HRAWINPUT>(message.lParam));
  }
  if (dopus && std::wstring_view(ReadClassName(window, className)) == L"dopus.desktopdblclk") {
    if (message.message == WM_LBUTTONDBLCLK) {
      ForceForegroundWindow(window, false);
    } else if (removing && message.message == WM_NULL && message.wParam == 0) {
      ::PostMessageW(window, WM_NULL, 1, 0);
    }
  }
}

}  // namespace cadrelle::hook

#include "hookengine/entry/sent_message_detection.h"

#include <string_view>

#include "hookengine/detection/noninvasive_mark.h"
#include "hookengine/detection/offer_window.h"
#include "hookengine/detection/top_level_window.h"
#include "hookengine/detection/window_tests.h"
#include "hookengine/dispatcher/rule_properties.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/framework/message_handler.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/subclass_atoms.h"
#include "support/os/host_switches.h"
#include "support/windows/window_class.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_hit_test.h"

namespace cadrelle::hook {
namespace {

// Classes whose windows are offered once a position change is done rather than before.
constexpr std::wstring_view kOfferAfterPositionChange =
    L";DV2ControlHost;BaseBar;TSSHELLWND;StrongDC++;DC++;#32768;TNASTYNAGSCREEN;";

RefPtr<IMessageHandler> ExtenderHandler(IProcessHook& hook, HWND window) {
  const RefPtr<IWindowExtender> extender = hook.GetWindowExtender(window);
  return extender ? extender.Query<IMessageHandler>() : nullptr;
}

void OnPositionChange(const CWPSTRUCT& message) {
  const HWND window = message.hwnd;
  if (message.message == WM_WINDOWPOSCHANGING && Host().HostIsDevenv &&
      (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) {
    const HWND parent = ::GetParent(window);
    if (parent && IsDevenvHwndWrapperWindow(parent))
      ::SendMessageW(parent, Messages().ServiceMessage, service::CaptionChanged, 0);
    return;
  }
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (!hook) return;
  // Children (most position changes are theirs) are never offered, nor is a console observer
  // one: they stop before their class name is read.
  if (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) {
    if (!IsMdiChildLike(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                        static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE))))
      return;
  }
  // A settled window has nothing to offer at either end of a change (an offer, posted or not,
  // would stop at the same test), and every move of it would otherwise pay a class-name read: a
  // server round trip under Wine.
  if (hook->IsWindowSettled(window)) return;
  wchar_t buffer[256];
  const std::wstring_view className = ReadClassName(window, buffer);
  if (className == L"SHELLDLL_DefView") return;
  if (CurrentDetectionModes().deferred || className == kNuiDialogClass) {
    ::PostMessageW(window, Messages().ServiceMessage, service::OfferLater, 0);
    return;
  }
  const bool afterChange = ClassInList(className, kOfferAfterPositionChange);
  if ((message.message == WM_WINDOWPOSCHANGED) != afterChange) return;
  const auto* position = reinterpret_cast<const WINDOWPOS*>(message.lParam);
  OfferSubject(*hook, window, position && (position->flags & SWP_SHOWWINDOW));
}

// The mouse over a child window that covers the caption of an extended window (a tab strip,
// say) still reaches the caption buttons of its root.
void OnSetCursor(const CWPSTRUCT& message) {
  if (HIWORD(message.lParam) != WM_MOUSEMOVE || !AnyWindowExtenders()) return;
  HWND root = nullptr;
  POINT cursor{};
  if (!GetRootForChildClick(message.hwnd, root) || !::GetCursorPos(&cursor)) return;
  const int hit = static_cast<short>(LOWORD(message.lParam));
  if (hit != HTCAPTION) {
    if (hit != HTCLIENT || !PointInCaptionBar(cursor, root)) return;
    const int rootHit = NonClientHitTest(cursor, root);
    if (rootHit >= HTLEFT && rootHit <= HTBOTTOMRIGHT) return;
  }
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (const RefPtr<IMessageHandler> handler = hook ? ExtenderHandler(*hook, root) : nullptr) {
    TMessage moved{WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(cursor.x, cursor.y), 0};
    handler->BeforeMessage(moved);
  }
}

void OnDestroyed(HWND window) {
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  const ATOM thunkAtom = AddSubclassingAtoms().ObjectInstance;
  void* thunk = thunkAtom ? ::GetPropW(window, MAKEINTATOM(thunkAtom)) : nullptr;
  // A destroyed window's registration goes with it, so that a later window given the same
  // handle is matched afresh.
  if (hook) hook->UnregisterWindow(window, kUnregDestroyed);
  if (!thunk) return;
  RemoveRuleProperties(window);
  ::RemovePropW(window, MAKEINTATOM(thunkAtom));
  const bool unicode = ::IsWindowUnicode(window) != FALSE;
  const void* procedure = reinterpret_cast<void*>(unicode ? ::GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                          : ::GetWindowLongPtrA(window, GWLP_WNDPROC));
  // The thunk goes back to the pool once the window is gone, through this thread's queue.
  if (procedure == thunk)
    ::PostThreadMessageW(::GetCurrentThreadId(), Messages().ServiceMessage, service::ReturnThunk,
                         reinterpret_cast<LPARAM>(thunk));
}

}  // namespace

void ReleaseOnServiceMessage(IProcessHook& hook, HWND window, LPARAM kind) {
  wchar_t buffer[64];
  if (std::wstring_view(ReadClassName(window, buffer)) == kConsoleObserverClass) {
    if (const HWND console = ObservedConsoleWindow(window)) hook.UnregisterWindow(console, static_cast<int>(kind));
    return;
  }
  if (!hook.HasWindowExtender(window)) hook.UnregisterWindow(window, static_cast<int>(kind));
}

void OfferSubject(IProcessHook& hook, HWND window, bool ignoreVisibility) {
  wchar_t buffer[64];
  HWND subject = window;
  const bool observer = std::wstring_view(ReadClassName(window, buffer)) == kConsoleObserverClass;
  if (observer) subject = ObservedConsoleWindow(window);
  if (!subject || hook.WindowIsUnbinding(subject)) return;
  if (observer || IsTopLevelAppWindow(subject)) OfferWindow(subject, TExtensionReason::erDefault, ignoreVisibility);
}

void DetectFromSentMessage(const CWPSTRUCT& message) {
  const UINT number = message.message;
  if (number == Messages().ServiceMessage) {
    const RefPtr<IProcessHook> hook = CurrentProcessHook();
    if (!hook) return;
    if (message.wParam == service::OfferWindow) {
      if (IsTopLevelAppWindow(message.hwnd)) OfferWindow(message.hwnd, TExtensionReason::erDefault, false);
    } else if (message.wParam == service::ReleaseWindow) {
      ReleaseOnServiceMessage(*hook, message.hwnd, message.lParam);
    }
  } else if (number == WM_WINDOWPOSCHANGING || number == WM_WINDOWPOSCHANGED) {
    if (ProcessHookPublished() || Host().HostIsDevenv) OnPositionChange(message);
  } else if (number == WM_SETCURSOR) {
    OnSetCursor(message);
  }
}

void FeedNoninvasiveBefore(const CWPSTRUCT& message) {
  if (!HasNoninvasiveMark(message.hwnd)) return;
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (const RefPtr<IMessageHandler> handler = hook ? ExtenderHandler(*hook, message.hwnd) : nullptr) {
    TMessage seen{message.message, message.wParam, message.lParam, 0};
    handler->BeforeMessage(seen);
  }
}

void DetectAfterSentMessage(int code, const CWPRETSTRUCT& message) {
  const UINT number = message.message;
  if (code >= 0) {
    if (number == WM_SETTEXT || (number == Messages().ServiceMessage && message.wParam == service::CaptionChanged)) {
      if (const RefPtr<IProcessHook> hook = CurrentProcessHook())
        hook->OnCaptionChanged(message.hwnd);
    } else if (number == WM_NCDESTROY) {
      OnDestroyed(message.hwnd);
      return;
    }
  }
  if (!HasNoninvasiveMark(message.hwnd)) return;
  const RefPtr<IProcessHook> hook = CurrentProcessHook();
  if (const RefPtr<IMessageHandler> handler = hook ? ExtenderHandler(*hook, message.hwnd) : nullptr) {
    TMessage seen{number, message.wParam, message.lParam, 0};
    handler->AfterMessage(seen, true);
  }
}

}  // namespace cadrelle::hook

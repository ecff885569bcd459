// The minimize action's view of the window's messages: the icons' callbacks, the window's own
// minimize command, activity tracking for icon clicks, and a hidden window that its program
// shows again (or may not show, with "prevent_restore").
#include "extension/actions/alt_minimize_action.h"
#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kIEFrameMessage = 0x709;

bool IsMinimizeCommand(const TMessage& message) noexcept {
  return message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_MINIMIZE;
}

bool ShowsWindow(const TMessage& message) noexcept {
  if (message.Msg != WM_WINDOWPOSCHANGING && message.Msg != WM_WINDOWPOSCHANGED) return false;
  const auto* position = reinterpret_cast<const WINDOWPOS*>(message.LParam);
  return position && (position->flags & SWP_SHOWWINDOW);
}

// Takes SWP_SHOWWINDOW out of a position change that has not happened yet; consumed.
bool KeepHidden(TMessage& message) noexcept {
  reinterpret_cast<WINDOWPOS*>(message.LParam)->flags &= ~SWP_SHOWWINDOW;
  message.Result = 0;
  return true;
}

}  // namespace

bool TEAAltMinimizeAction::BeforeMessage(TMessage& message) {
  if (TMessageHandlerAction::BeforeMessage(message)) return true;
  if (message.Msg == kIEFrameMessage) {
    RefPtr<IWindowHandler> handler = WindowHandler();
    if (handler && handler->GetWndClassName() == L"IEFrame") {
      message.Result = 0;
      return true;
    }
  }
  bool handled = trayIcon_->BeforeMessage(message);
  handled = edgeIcon_->BeforeMessage(message) || handled;
  if (handled) return true;

  if (IsMinimizeCommand(message)) {
    const HWND window = Window();
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    if ((style & WS_MINIMIZEBOX) || (exStyle & WS_EX_TOOLWINDOW)) {
      checkWMShowWindow_ = false;
      return false;
    }
    // A window without a minimize box does not minimize: it is only ever hidden.
    checkWMShowWindow_ = true;
    return true;
  }
  if (message.Msg == WM_ACTIVATE) {
    if (LOWORD(message.WParam) != WA_INACTIVE) {
      isWindowActive_ = true;
      iconCaptured_ = false;
      traceDeactivateTimer_.Stop();
    } else {
      // A click on an icon deactivates the window before the click arrives: whether the
      // window counted as active is decided a double-click time later.
      traceDeactivateTimer_.Start(WindowHandler(), ::GetDoubleClickTime(), [this] { OnTraceDeactivateTimer(); });
    }
    return false;
  }
  if (!minimized_) return false;
  if (message.Msg == WM_DISPLAYCHANGE) {
    disableShowing_ = true;
    return false;
  }
  if (message.Msg == WM_WINDOWPOSCHANGING && disableShowing_ && ShowsWindow(message)) return KeepHidden(message);
  if (!insideApplyOperation_ && preventRestore_) {
    if (message.Msg == WM_WINDOWPOSCHANGING && ShowsWindow(message)) return KeepHidden(message);
    if (message.Msg == WM_SHOWWINDOW && message.WParam != 0) {
      message.Result = 0;
      return true;
    }
  }
  return false;
}

void TEAAltMinimizeAction::AfterMessage(TMessage& message, bool beforeHandled) {
  TMessageHandlerAction::AfterMessage(message, beforeHandled);
  // A minimize command is over once the window had it, or once a handler took it away.
  if (IsMinimizeCommand(message)) checkWMShowWindow_ = true;
  if (beforeHandled) return;
  if (message.Msg == WM_SETICON && message.LParam != 0) DropWindowIcons();
  trayIcon_->AfterMessage(message, beforeHandled);
  edgeIcon_->AfterMessage(message, beforeHandled);
  if (message.Msg == WM_SHOWWINDOW && checkWMShowWindow_) {
    CheckPermanencyState(message.WParam != 0);
    if (message.WParam != 0 && minimized_) {
      SetLogContextName("AfterMessage.WM_SHOWWINDOW");
      ExecuteOperation(kAltMinimizeOff, nullptr);
    }
  }
  if (message.Msg == WM_WINDOWPOSCHANGED && ShowsWindow(message)) {
    CheckPermanencyState(true);
    if (minimized_ && checkWMShowWindow_) {
      // The program showed the window itself: only the bookkeeping and the icons are undone.
      SetLogContextName("AfterMessage.WM_WINDOWPOSCHANGED");
      skipRestoration_ = true;
      ExecuteOperation(kAltMinimizeOff, nullptr);
      skipRestoration_ = false;
    }
  }
  if (message.Msg == WM_DISPLAYCHANGE) disableShowing_ = false;
}

}  // namespace cadrelle::hook

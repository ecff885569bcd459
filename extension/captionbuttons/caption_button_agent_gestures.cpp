// The caption button's mouse input: a left press on the button captures the mouse and draws it
// pressed while the pointer stays over it; a release over it clicks. A right press and release
// on it shows the action's menu. A double click is a second press. The capture lost to anyone
// else ends a press without a click.
#include <windowsx.h>

#include "extension/captionbuttons/caption_button_agent.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/console_support.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kWmDwmCompositionChanged = 0x031E;
// The console host's capture command of the console-patch message.
constexpr WPARAM kConsolePatchCapture = 3;

POINT ScreenPointOf(const TMessage& message) { return {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}; }

}  // namespace

void TEACaptionButtonAgent::SetCaptured(bool capture) {
  HWND window = Wnd();
  if (!window) return;
  changingCapture_ = true;
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (handler && handler->IsConsole()) {
    ::SendMessageW(window, ConsolePatchMessage(), kConsolePatchCapture, capture ? 1 : 0);
  } else if (capture) {
    ::SetCapture(window);
  } else if (::GetCapture() == window) {
    ::ReleaseCapture();
  }
  changingCapture_ = false;
}

void TEACaptionButtonAgent::EndLeftPress(bool redraw) {
  mouseLButtonDown_ = false;
  pressed_ = false;
  if (RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner()) owner->StopTimer_MenuOnLeftButtonHold();
  if (redraw) Draw(nullptr);
}

bool TEACaptionButtonAgent::HandleLeftRelease(POINT point) {
  if (!mouseLButtonDown_) return false;
  const RefPtr<IAgent> hold(this);
  // The flags go first: the capture's release tells the window, and this is no lost capture.
  mouseLButtonDown_ = false;
  SetCaptured(false);
  EndLeftPress(true);
  if (!MouseOnButton(point.x, point.y)) return false;
  Click();
  return true;
}

bool TEACaptionButtonAgent::HandleRightRelease(POINT point) {
  if (!mouseRButtonDown_) return false;
  const RefPtr<IAgent> hold(this);
  mouseRButtonDown_ = false;
  if (!isQuickbooksWindow_) SetCaptured(false);
  if (!MouseOnButton(point.x, point.y)) return false;
  PopupMenu();
  return true;
}

bool TEACaptionButtonAgent::BeforeMessage(TMessage& message) {
  const UINT msg = message.Msg;
  if (msg == Messages().ServiceMessage && msg != 0) {
    if (message.WParam == service::CaptionButtonsChanged && message.LParam == 1)
      if (RefPtr<IAction> action = FindAction()) UpdateImagesAndRedraw(action);
    return false;
  }
  if (msg == kWmDwmCompositionChanged) {
    UpdateBackgroundIconSet();
    return false;
  }
  if (msg == WM_CAPTURECHANGED) {
    // Someone else took the mouse (a menu, another window): the press ends without a click.
    if (changingCapture_) return false;
    if (mouseLButtonDown_) EndLeftPress(true);
    mouseRButtonDown_ = false;
    return false;
  }
  if (!TakesInput()) return false;
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (!owner) return false;
  HWND window = Wnd();
  auto clientToScreen = [&] {
    POINT point = ScreenPointOf(message);
    ::ClientToScreen(window, &point);
    return point;
  };
  auto captionPressOnButton = [&] {
    const POINT point = ScreenPointOf(message);
    return message.WParam == HTCAPTION && MouseOnButton(point.x, point.y);
  };
  switch (msg) {
    case WM_NCMOUSEMOVE:
      if (captionPressOnButton() && !owner->IsFullscreenWindow()) {
        if (!isSqueezed_ || isToggleAgent_) owner->Draw();
        ShowOwnTooltip();
      }
      return false;
    case WM_NCLBUTTONDOWN:
      if (!captionPressOnButton() || owner->IsFullscreenWindow()) return false;
      if (owner->CheckComposition()) ::SetActiveWindow(window);
      owner->HideToolTipWindow(true);
      SetCaptured(true);
      mouseLButtonDown_ = true;
      pressed_ = true;
      if (CanShowExtendedUI()) owner->StartTimer_MenuOnLeftButtonHold(RefPtr<IEACaptionButtonAgent>(this));
      Draw(nullptr);
      return true;
    case WM_NCLBUTTONUP:
      return HandleLeftRelease(ScreenPointOf(message));
    case WM_LBUTTONUP:
      return mouseLButtonDown_ && HandleLeftRelease(clientToScreen());
    case WM_NCLBUTTONDBLCLK:
      if (!captionPressOnButton()) return false;
      // A double click on the button is a second press.
      ::SendMessageW(window, WM_NCLBUTTONDOWN, message.WParam, message.LParam);
      return true;
    case WM_NCRBUTTONDOWN:
      if (!captionPressOnButton() || owner->IsFullscreenWindow()) return false;
      owner->HideToolTipWindow(true);
      if (!isQuickbooksWindow_) SetCaptured(true);
      mouseRButtonDown_ = true;
      return true;
    case WM_NCRBUTTONUP: {
      RefPtr<IWindowHandler> handler = WindowHandler();
      if (!isQuickbooksWindow_ && !(handler && handler->IsMetroFrame())) return false;
      return HandleRightRelease(ScreenPointOf(message));
    }
    case WM_RBUTTONUP:
      return mouseRButtonDown_ && HandleRightRelease(clientToScreen());
    case WM_MOUSEMOVE:
      if (mouseLButtonDown_) {
        const POINT point = clientToScreen();
        const bool over = MouseOnButton(point.x, point.y);
        if (over != pressed_) {
          pressed_ = over;
          Draw(nullptr);
        }
        return true;
      }
      return mouseRButtonDown_;
    default:
      return false;
  }
}

}  // namespace cadrelle::hook

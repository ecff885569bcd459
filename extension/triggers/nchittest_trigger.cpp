#include "extension/triggers/nchittest_trigger.h"

#include <windowsx.h>

#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "support/windows/window_hit_test.h"
#include "support/windows/window_services.h"

namespace cadrelle::hook {
namespace {

// Opens the window menu at the screen point in lParam.
constexpr UINT kPopupSystemMenu = 0x313;
// A client-area button message less this is its non-client form.
constexpr UINT kClientToNonClient = 0x160;

struct ClickWish {
  int hotSpot;
  int modifiers;
  bool doubleClick;
};

ClickWish WishOf(IAgent& agent) {
  return {ParamInt(agent.GetParamValue("hot_spot", Value(2)), 2), ParamInt(agent.GetParamValue("modifiers", Value(2)), 2),
          ParamBool(agent.GetParamValue("doubleclick", Value(false)), false)};
}

bool IsDoubleClickMessage(UINT msg) noexcept {
  return msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
}

bool IsTakenHotSpot(LRESULT hotSpot) noexcept {
  return hotSpot == HTCAPTION || hotSpot == HTSYSMENU || (hotSpot >= HTMINBUTTON && hotSpot <= HTBOTTOMRIGHT) ||
         hotSpot == HTCLOSE;
}

}  // namespace

bool TEAWMNCHitTestMessageTrigger::HasMatchingAgent(UINT msg, int hitCode, bool* captionDoubleClick,
                                                    bool checkDoubleClick) {
  UINT keys = 0;
  bool dbl = false;
  MouseMessageToKeyState(msg, keys, dbl);
  if (captionDoubleClick) *captionDoubleClick = false;
  RefPtr<IAgents> agents = GetAgents();
  if (!agents) return false;
  bool matched = false;
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IAgent> agent = agents->GetItems(i);
    if (!agent) continue;
    const ClickWish wish = WishOf(*agent);
    if (!matched && wish.hotSpot == hitCode && wish.modifiers == static_cast<int>(keys) &&
        (!checkDoubleClick || wish.doubleClick == dbl))
      matched = true;
    if (captionDoubleClick && wish.hotSpot == HTCAPTION && wish.modifiers == 2 && wish.doubleClick)
      *captionDoubleClick = true;
    if (matched && (!captionDoubleClick || *captionDoubleClick)) break;
  }
  return matched;
}

bool TEAWMNCHitTestMessageTrigger::HandleMessage(HWND receiver, TMessage& message) {
  const UINT msg = message.Msg;
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      if (message.WParam == HTMINBUTTON || message.WParam == HTMAXBUTTON || message.WParam == HTCLOSE ||
          message.WParam == HTHELP)
        return HasMatchingAgent(msg, static_cast<int>(message.WParam), nullptr, false);
      return false;
    case WM_NCRBUTTONDOWN: {
      if (message.WParam == 0) return false;
      bool captionDoubleClick = false;
      if (!HasMatchingAgent(msg, static_cast<int>(message.WParam), &captionDoubleClick, false)) return false;
      if (captionDoubleClick && message.WParam == HTCAPTION) needShowSysMenu_ = true;
      return true;
    }
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK: {
      const RefPtr<ITrigger> hold(this);  // an agent's action may end the window's parts
      if (IsDoubleClickMessage(msg)) {
        mouseButtonUpTimer_.Stop();
        ignoreNextButtonUp_ = true;
        dblClkTime_ = ::GetTickCount();
      } else if (ignoreNextButtonUp_) {
        // The release that ends a double click already handled.
        ignoreNextButtonUp_ = false;
        if (::GetTickCount() - dblClkTime_ < ::GetDoubleClickTime()) return true;
      }
      currentHotSpot_ = static_cast<int>(message.WParam);
      UINT keys = 0;
      MouseMessageToKeyState(msg, keys, doubleClick_);
      currentModifiers_ = static_cast<int>(keys);
      const bool matched = HasMatchingAgent(msg, currentHotSpot_, nullptr, true);
      if (matched && !doubleClick_ && HasMatchingAgent(msg + 1, currentHotSpot_, nullptr, true)) {
        // A double click may still follow: the single click waits for it.
        mouseButtonUpTimer_.Start(GetWindowHandler(), ::GetDoubleClickTime(), [this] { MouseButtonUpTimerNotify(); });
        return true;
      }
      bool result = false;
      if (matched) {
        ExecuteActions();
        result = true;
      }
      if (result) {
        if (needShowSysMenu_ && msg == WM_NCRBUTTONDBLCLK) {
          sysMenuTimer_.Stop();
          needShowSysMenu_ = false;
        }
      } else if (needShowSysMenu_ && msg == WM_NCRBUTTONUP) {
        // The right press was taken for a double click that did not come: the window menu
        // opens once the double-click time is over.
        result = true;
        sysMenuPos_ = message.LParam;
        sysMenuTimer_.Start(GetWindowHandler(), ::GetDoubleClickTime(), [this] { SysMenuTimerNotify(); });
      }
      return result;
    }
    default:
      break;
  }
  if (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) return HandleClientMouseMessage(receiver, message);
  if (msg == Messages().ServiceMessage && message.WParam == service::ClickReported) {
    const auto clickMessage = static_cast<UINT>(message.LParam);
    if (!HasMatchingAgent(clickMessage, kReportedClickHotSpot, nullptr, true)) return false;
    const RefPtr<ITrigger> hold(this);
    ::ReplyMessage(1);
    currentHotSpot_ = kReportedClickHotSpot;
    UINT keys = 0;
    MouseMessageToKeyState(clickMessage, keys, doubleClick_);
    currentModifiers_ = static_cast<int>(keys);
    ExecuteActions();
    message.Result = 1;
    return true;
  }
  return false;
}

bool TEAWMNCHitTestMessageTrigger::HandleClientMouseMessage(HWND receiver, TMessage& message) {
  RefPtr<IWindowHandler> handler = GetWindowHandler();
  const HWND window = handler ? handler->GetWnd() : nullptr;
  if (!window) return false;
  // The place the message itself carries, not the cursor's: a release that a caption button's
  // capture brings is handled after the cursor moved on, and under Wine GetCursorPos can answer
  // the X pointer's earlier place. Asked so, a release on the rule-settings button once read
  // as a click on the close button that had been clicked before it.
  POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  if (!::ClientToScreen(receiver ? receiver : window, &point)) return false;
  LRESULT hotSpot = SendNcHitTest(window, point);
  if (hotSpot == 0) return false;
  if (hotSpot == HTCLIENT || hotSpot == HTCAPTION) {
    const int frame = NonClientHitTest(point, window);
    if (frame >= HTLEFT && frame <= HTBOTTOMRIGHT) hotSpot = frame;
  }
  if (hotSpot == HTCLIENT || hotSpot == HTCAPTION) {
    const int caption = CaptionHitTest(point, window);
    if (caption != 0 && caption != hotSpot) hotSpot = caption;
  }
  currentHotSpot_ = static_cast<int>(hotSpot);
  if (!IsTakenHotSpot(hotSpot)) return false;
  TMessage nonClient{message.Msg - kClientToNonClient, static_cast<WPARAM>(hotSpot),
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y))), 0};
  const bool result = HandleMessage(receiver, nonClient);
  if (result) message.Result = 0;
  return result;
}

void TEAWMNCHitTestMessageTrigger::PrepareAgents() {
  TEATrigger::PrepareAgents();
  RefPtr<IAgents> agents = GetAgents();
  if (!agents) return;
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IAgent> agent = agents->GetItems(i);
    if (!agent) continue;
    const ClickWish wish = WishOf(*agent);
    if (wish.hotSpot != currentHotSpot_ || wish.modifiers != currentModifiers_ || wish.doubleClick != doubleClick_)
      agent->SetCurrentLagInterval(-1);
  }
}

void TEAWMNCHitTestMessageTrigger::MouseButtonUpTimerNotify() {
  const RefPtr<ITrigger> hold(this);
  mouseButtonUpTimer_.Stop();
  ExecuteActions();
}

void TEAWMNCHitTestMessageTrigger::SysMenuTimerNotify() {
  sysMenuTimer_.Stop();
  if (!needShowSysMenu_) return;
  needShowSysMenu_ = false;
  RefPtr<IWindowHandler> handler = GetWindowHandler();
  if (const HWND window = handler ? handler->GetWnd() : nullptr)
    ::PostMessageW(window, kPopupSystemMenu, 0, sysMenuPos_);
}

void TEAWMNCHitTestMessageTrigger::AttachWindow() {
  TEAMessageTrigger::AttachWindow();
  if (RefPtr<IWindowHandler> handler = GetWindowHandler())
    handler->Office2007SubclassingSubscribe(RefPtr<IOffice2007MenuBarMessageHandler>(this));
}

void TEAWMNCHitTestMessageTrigger::DetachWindow() {
  mouseButtonUpTimer_.Release();
  sysMenuTimer_.Release();
  if (RefPtr<IWindowHandler> handler = GetWindowHandler()) handler->Office2007SubclassingUnsubscribe(this);
  TEAMessageTrigger::DetachWindow();
}

}  // namespace cadrelle::hook

// The caption-button trigger's tool tip for its buttons and its hot tracking: one tracking tool
// tip per trigger, shown after the control's initial delay below the cursor while the cursor
// stays on the button, hidden after the auto-pop delay; a 50 ms timer repaints the buttons
// while the cursor may be on one of them, so a button loses its hot look when the cursor
// leaves it without a message to the window.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/parts/tracking_tool_tip.h"
#include "hookengine/monitor/global_monitor_client.h"

namespace cadrelle::hook {
namespace {

namespace tip = tracking_tool_tip;

constexpr int kBelowCursor = 20;
constexpr int kUpAtBottom = 40;
constexpr unsigned kHotInterval = 50;

// The one tool, named by the service window and the window.
tip::ToolInfo Tool(HWND service, HWND window) { return tip::Tool(service, reinterpret_cast<UINT_PTR>(window)); }

bool CursorOn(const RefPtr<IEACaptionButtonAgent>& agent) {
  POINT p{};
  return agent && ::GetCursorPos(&p) && agent->MouseOnButton(p.x, p.y);
}

}  // namespace

POINT PlaceCaptionToolTip(POINT cursor, SIZE tip, const RECT& workArea) noexcept {
  POINT at{cursor.x, cursor.y + kBelowCursor};
  if (at.x + tip.cx > workArea.right) at.x = workArea.right - tip.cx;
  if (at.y + tip.cy > workArea.bottom) at.y -= kUpAtBottom;
  return at;
}

void TEACaptionButtonTrigger::CreateToolTipWindow() {
  if (toolTipWnd_) return;
  RefPtr<IWindowHandler> handler = Handler();
  HWND service = handler ? handler->GetServiceWnd() : nullptr;
  if (!service) return;
  toolTipWnd_ = tip::MakeWindow(Wnd());
  if (!toolTipWnd_) return;
  toolTipService_ = service;
  ::SendMessageW(toolTipWnd_, TTM_ACTIVATE, TRUE, 0);
  tip::AddTool(toolTipWnd_, Tool(toolTipService_, Wnd()));
  toolTipAutoPopTime_ = static_cast<int>(::SendMessageW(toolTipWnd_, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0));
  toolTipInitialTime_ = static_cast<int>(::SendMessageW(toolTipWnd_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
  toolTipState_ = ttsHidden;
}

void TEACaptionButtonTrigger::SendToolTipText(const std::string& hint) {
  tip::SetText(toolTipWnd_, Tool(toolTipService_, Wnd()), std::string_view(hint));
}

void TEACaptionButtonTrigger::TrackToolTip(bool on) {
  tip::ToolInfo info = Tool(toolTipService_, Wnd());
  info.uFlags = TTF_IDISHWND | TTF_TRACK;
  ::SendMessageW(toolTipWnd_, TTM_TRACKACTIVATE, on ? TRUE : FALSE, reinterpret_cast<LPARAM>(&info));
}

void TEACaptionButtonTrigger::ActivateToolTip(const RefPtr<IEACaptionButtonAgent>& agent) {
  if (!agent || agent == currentToolTipAgent_ || timersClosed_) return;
  CreateToolTipWindow();
  if (!toolTipWnd_) return;
  HideToolTipWindow(true);
  currentToolTipAgent_ = agent;
  toolTipState_ = ttsActivating;
  toolTipTimer_.Start(Handler(), static_cast<unsigned>(std::max(toolTipInitialTime_, 1)), [this] { OnToolTipTimer(); });
}

void TEACaptionButtonTrigger::OnToolTipTimer() {
  toolTipTimer_.Stop();
  if (toolTipState_ == ttsVisible) {
    HideToolTipWindow(false);
  } else if (toolTipState_ == ttsActivating) {
    if (CursorOn(currentToolTipAgent_)) ShowToolTip();
    else HideToolTipWindow(true);
  }
}

void TEACaptionButtonTrigger::ShowToolTip() {
  if (!toolTipWnd_ || !currentToolTipAgent_) return;
  SendToolTipText(currentToolTipAgent_->GetHint());
  // Tracked once far off the screen, hidden, so that the control takes the text's size.
  ::SendMessageW(toolTipWnd_, TTM_TRACKPOSITION, 0, MAKELPARAM(-32767, -32767));
  TrackToolTip(true);
  RECT tip{};
  ::GetWindowRect(toolTipWnd_, &tip);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const POINT at = PlaceCaptionToolTip(cursor, {tip.right - tip.left, tip.bottom - tip.top},
                                       MMCGetDesktopMonitorWorkRectForPoint(cursor));
  ::SendMessageW(toolTipWnd_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  ::SetWindowPos(toolTipWnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  toolTipState_ = ttsVisible;
  toolTipTimer_.Start(Handler(), static_cast<unsigned>(std::max(toolTipAutoPopTime_, 1)), [this] { OnToolTipTimer(); });
  PrepareHotTimer();
}

void TEACaptionButtonTrigger::HideToolTipWindow(bool fullHide) {
  if (toolTipWnd_) TrackToolTip(false);
  if (fullHide) currentToolTipAgent_.reset();
  toolTipState_ = ttsHidden;
}

void TEACaptionButtonTrigger::UpdateHintText(const RefPtr<IEACaptionButtonAgent>& agent) {
  if (!toolTipWnd_ || !agent || agent != currentToolTipAgent_ || IsFullscreenWindow()) return;
  SendToolTipText(agent->GetHint());
}

void TEACaptionButtonTrigger::DestroyToolTipWindow() {
  toolTipState_ = ttsHidden;
  currentToolTipAgent_.reset();
  toolTipTimer_.Stop();
  if (toolTipWnd_ && !::DestroyWindow(toolTipWnd_)) ::PostMessageW(toolTipWnd_, WM_CLOSE, 0, 0);
  toolTipWnd_ = nullptr;
}

void TEACaptionButtonTrigger::PrepareHotTimer() {
  if (!timersClosed_) hotTimer_.Start(Handler(), kHotInterval, [this] { OnHotTimer(); });
}

void TEACaptionButtonTrigger::StopHotTimer() { hotTimer_.Stop(); }

void TEACaptionButtonTrigger::OnHotTimer() {
  RefPtr<IWindowHandler> handler = Handler();
  if (handler && handler->GetProp("IsInGhostMode", 0) == 1) return;
  StopHotTimer();
  if (Wnd()) Draw();
  if (toolTipState_ != ttsVisible) return;
  if (CursorOn(currentToolTipAgent_)) PrepareHotTimer();
  else HideToolTipWindow(true);
}

}  // namespace cadrelle::hook

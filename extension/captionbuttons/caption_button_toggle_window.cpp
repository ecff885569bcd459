// The caption-button trigger's toggle window ("Tarnwell_CB_ToggleWindow"): when the caption has
// no room for every button, the squeezed ones live in a small popup that slides out to the left
// of the toggle button (to the right on a right-to-left window), 50 pixels per 10 ms step. It
// never takes the focus: every mouse message reaches it as a non-client one (HTCAPTION), and it
// hands them to the buttons, which take their clicks as in the caption.
#include "extension/captionbuttons/caption_button_toggle_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "hookengine/subclass/utility_window.h"
#include "support/os/dwm_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_transparency.h"

namespace cadrelle::hook {
namespace {

constexpr char kToggleWindowClass[] = "Tarnwell_CB_ToggleWindow";
constexpr unsigned kToggleStepInterval = 10;
constexpr int kToggleStep = 50;

bool IsToggleMouseMessage(UINT msg) {
  return (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP) || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP ||
         msg == WM_RBUTTONUP || msg == WM_NCMOUSELEAVE;
}

bool IsClientMouseMessage(UINT msg) { return msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_RBUTTONUP; }

}  // namespace

void TEACaptionButtonTrigger::UpdateTogglePicture() {
  if (RefPtr<IToggleAgent> toggle = toggleAgent_.Query<IToggleAgent>()) toggle->UpdateTogglePicture();
}

bool TEACaptionButtonTrigger::IsToggleWindowSizing() { return toggleWindowTimer_.Running(); }

void TEACaptionButtonTrigger::CreateToggleWindow() {
  HWND window = Wnd();
  if (!toggleAgent_ || !window || timersClosed_) return;
  toggleWindowUpdating_ = false;
  if (!toggleWindow_) {
    toggleWindowOpened_ = false;
    DWORD style = WS_POPUP;
    if (isComposition_) {
      if (OSFlags().IsWin10OrGreater) style |= WS_BORDER;
      else if (!OSFlags().IsWin8OrGreater) style |= WS_THICKFRAME;
    }
    DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    if (isRTL_) exStyle |= WS_EX_LAYOUTRTL;
    toggleWindow_ = CreateUtilityWindow(BindWindowMethod<&TEACaptionButtonTrigger::ToggleWindowProc>(this), window,
                                        kToggleWindowClass, style, exStyle);
    if (!toggleWindow_) return;
    ::SetWindowPos(toggleWindow_, nullptr, 0, 0, 0, 0,
                   SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER | SWP_HIDEWINDOW);
    if (initToggleWindowTransparency_) {
      SetWindowTransparency(toggleWindow_, 100);
      ::RedrawWindow(toggleWindow_, nullptr, nullptr,
                     RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
      ApplyToggleWindowTransparency();
    }
  }
  UpdateTogglePicture();
}

void TEACaptionButtonTrigger::DestroyToggleWindow() {
  if (!toggleAgent_) return;
  toggleWindowOpened_ = false;
  toggleWindowTimer_.Stop();
  if (toggleWindow_) DestroyUtilityWindow(toggleWindow_);
  toggleWindow_ = nullptr;
  toggleWindowCurrentWidth_ = 0;
  if (toggleAgent_->IsAttached()) {
    UpdateTogglePicture();
    if (WindowVisibleNotMinimized()) Draw();
  }
}

void TEACaptionButtonTrigger::ApplyToggleWindowTransparency() {
  HWND window = Wnd();
  if (!toggleWindow_ || !window) return;
  RefPtr<IWindowHandler> handler = Handler();
  const auto percent = static_cast<std::intptr_t>(
      handler ? handler->GetProp("CurrentWindowTransparency", static_cast<std::uintptr_t>(-1)) : static_cast<std::uintptr_t>(-1));
  if (percent != -1) {
    SetWindowTransparency(toggleWindow_, static_cast<int>(percent));
    return;
  }
  int own = 0;
  // The window's own colour key decides, not its alpha.
  if (GetLayeredTransparency(window, own)) SetWindowTransparency(toggleWindow_, own);
}

int TEACaptionButtonTrigger::GetMaximizedVerticalShift() {
  return verticalShiftEnabled_ && verticalShiftMode_ == vsmAboutWindowTop && GetWindowShowState(Wnd()) == 2
             ? CalcOffset(true).y
             : 0;
}

RECT TEACaptionButtonTrigger::GetToggleWindowRect(const RECT& r) {
  RECT t{};
  if (isRTL_) {
    t.right = r.left + toggleWindowPos_.x;
    t.left = t.right - toggleWindowCurrentWidth_;
  } else {
    t.left = r.right - toggleWindowPos_.x;
    t.right = t.left + toggleWindowCurrentWidth_;
  }
  t.top = r.top + toggleWindowPos_.y + GetMaximizedVerticalShift();
  t.bottom = t.top + toggleWindowHeight_;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(toggleWindow_, GWL_STYLE));
  if (style & (WS_THICKFRAME | WS_BORDER)) {
    ::AdjustWindowRect(&t, style, FALSE);
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    ::OffsetRect(&t, isRTL_ ? frame : -frame, 0);
  }
  return t;
}

void TEACaptionButtonTrigger::OnToggleButtonClick() {
  HWND window = Wnd();
  if (!window || !toggleAgent_ || timersClosed_) return;
  if (!toggleWindowOpened_ && !IsToggleWindowSizing()) {
    const POINT o = CalcOffset(true);
    RECT r{};
    ::GetWindowRect(window, &r);
    const bool win8 = OSFlags().IsWin8OrGreater;
    toggleWindowMaxWidth_ = squeezedButtonsBlockWidth_ - GetSystemButtonsWidth(false) - 2 * o.x;
    toggleWindowCurrentWidth_ = 0;
    toggleWindowHeight_ = toggleAgent_->GetHeight();
    toggleWindowPos_.x = toggleAgent_->GetLeft();
    if (isComposition_) {
      if (win8) toggleWindowHeight_ -= 1;
      toggleWindowMaxWidth_ -= 2;
      toggleWindowPos_.y = floatingWindowShift_.y;
      if (GetWindowShowState(window) == 2 && GetBorderStyle() == bsSingle) toggleWindowPos_.y = 0;
      toggleWindowPos_.y += o.y;
      if (!IsToolWindowBorder(GetBorderStyle()) || win8) {
        toggleWindowPos_.y += 1;
        toggleWindowHeight_ -= 1;
      }
    } else {
      toggleWindowPos_.y = o.y + 2;
      toggleWindowPos_.x += o.x - 1;
      toggleWindowMaxWidth_ -= 3;
      toggleWindowHeight_ -= 4;
    }
    toggleWindowPos_.x = (r.right - r.left) - toggleWindowPos_.x;
    if (verticalShiftEnabled_) {
      if (verticalShiftMode_ == vsmAboutWindowTop)
        toggleWindowPos_.y = verticalButtonsShift_ + 1 + GetFloatingWindowVerticalOffset();
      else
        toggleWindowPos_.y += verticalButtonsShift_;
    }
  }
  toggleWindowOpened_ = !toggleWindowOpened_;
  UpdateTogglePicture();
  toggleWindowTimer_.Start(Handler(), kToggleStepInterval, [this] { OnToggleWindowTimer(); });
}

void TEACaptionButtonTrigger::OnToggleWindowTimer() {
  toggleWindowTime_ = ::GetTickCount();
  HWND window = Wnd();
  if (toggleWindowUpdating_ || !window || !toggleWindow_) return;
  toggleWindowUpdating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{toggleWindowUpdating_};
  RECT r{};
  ::GetWindowRect(window, &r);
  RECT target{};
  bool show = true, ended = false;
  if (toggleWindowOpened_) {
    toggleWindowCurrentWidth_ += kToggleStep;
    toggleWindowPos_.x += kToggleStep;
    if (toggleWindowCurrentWidth_ >= toggleWindowMaxWidth_) {
      toggleWindowTimer_.Stop();
      ended = true;
      toggleWindowCurrentWidth_ = toggleWindowMaxWidth_;
      toggleWindowPos_.x = (r.right - r.left) - (toggleAgent_->GetLeft() + CalcOffset(true).x -
                                                 toggleWindowCurrentWidth_ - (isComposition_ ? 8 : 1));
    }
    target = GetToggleWindowRect(r);
  } else {
    toggleWindowCurrentWidth_ -= kToggleStep;
    toggleWindowPos_.x -= kToggleStep;
    if (toggleWindowCurrentWidth_ > 0) {
      target = GetToggleWindowRect(r);
    } else {
      toggleWindowTimer_.Stop();
      toggleWindowCurrentWidth_ = 0;
      toggleWindowPos_.x = (r.right - r.left) - (toggleAgent_->GetLeft() + CalcOffset(true).x);
      show = false;
    }
  }
  if (!OSFlags().IsWinVistaOrGreater && !isRTL_) {
    ::SetWindowRgn(toggleWindow_, ::CreateRectRgn(0, 0, target.right - target.left, target.bottom - target.top), TRUE);
  }
  ::SetWindowPos(toggleWindow_, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER);
  if (toggleWindowOpened_ && ended)
    ::RedrawWindow(toggleWindow_, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void TEACaptionButtonTrigger::StepToggleWindowIfDue() {
  if (IsToggleWindowSizing() && !toggleWindowUpdating_ && ::GetTickCount() - toggleWindowTime_ > kToggleStepInterval)
    OnToggleWindowTimer();
}

void TEACaptionButtonTrigger::FollowWithToggleWindow() {
  if (!toggleWindow_ || !IsToggleButtonVisible() || !(toggleWindowOpened_ || IsToggleWindowSizing())) return;
  RECT r{};
  ::GetWindowRect(Wnd(), &r);
  const RECT t = GetToggleWindowRect(r);
  ::SetWindowPos(toggleWindow_, nullptr, t.left, t.top, t.right - t.left, t.bottom - t.top,
                 SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER);
  ::InvalidateRect(toggleWindow_, nullptr, FALSE);
}

bool TEACaptionButtonTrigger::CursorOnToggleOrSqueezed(POINT p) {
  if (IsToggleButtonVisible() && toggleAgent_->MouseOnButton(p.x, p.y)) return true;
  for (const RefPtr<IEACaptionButtonAgent>& agent : ButtonAgents())
    if (agent && agent->GetIsSqueezed() && ParamVisible(agent, true) && agent->MouseOnButton(p.x, p.y)) return true;
  return false;
}

void TEACaptionButtonTrigger::ToggleWindowProc(HWND window, WindowMessage& message) {
  const UINT msg = message.Msg;
  if (msg == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    if (dc) {
      RECT client{};
      ::GetClientRect(window, &client);
      const COLORREF fill = OSFlags().IsWin10OrGreater ? (colorScheme_.TitleBar[1] & 0xFFFFFF)
                                                       : ::GetSysColor(COLOR_ACTIVECAPTION);
      HBRUSH brush = ::CreateSolidBrush(fill);
      ::FillRect(dc, &client, brush);
      ::DeleteObject(brush);
      windowStyleChecked_ = true;
      for (const RefPtr<IEACaptionButtonAgent>& agent : ButtonAgents())
        if (agent && agent->GetIsSqueezed() && ParamVisible(agent, true)) agent->Draw(dc);
      windowStyleChecked_ = false;
    }
    ::EndPaint(window, &paint);
    message.Result = 0;
    return;
  }
  if (msg == WM_ERASEBKGND) {
    message.Result = 0;
    return;
  }
  if (msg == WM_MOUSEACTIVATE) {
    message.Result = MA_NOACTIVATE;
    return;
  }
  if (msg == WM_NCHITTEST) {
    message.Result = HTCAPTION;
    return;
  }
  if (IsToggleMouseMessage(msg)) {
    POINT p{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
    if (IsClientMouseMessage(msg)) ::ClientToScreen(window, &p);
    for (const RefPtr<IEACaptionButtonAgent>& agent : ButtonAgents()) {
      if (!agent || !ParamVisible(agent, true)) continue;
      TMessage copy{msg, message.WParam, message.LParam, 0};
      if (RefPtr<IMessageHandler> handler = agent.Query<IMessageHandler>()) handler->BeforeMessage(copy);
      const bool hot = msg != WM_NCMOUSELEAVE && agent->MouseOnButton(p.x, p.y);
      const bool changed = hot != agent->GetActiveState();
      agent->SetActiveState(hot);
      if (changed || (msg == WM_NCLBUTTONDOWN && isComposition_)) {
        RECT r = agent->GetScreenRect();
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        r.left -= 1;
        ::InvalidateRect(window, &r, FALSE);
      }
    }
    if (msg == WM_NCMOUSEMOVE) {
      TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_NONCLIENT, window, HOVER_DEFAULT};
      ::TrackMouseEvent(&track);
    }
    message.Result = 0;
    return;
  }
  message.Result = ::DefWindowProcA(window, msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::hook

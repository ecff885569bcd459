// The caption-button trigger's floating window: with desktop composition the frame belongs to
// the window manager, so the buttons live in a layered, click-through popup of class
// "Tarnwell_CB_FloatingWindow" kept right above the window, over its caption's button block,
// painted from a memory bitmap. Its visibility follows the window; nobody else hides it.
#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "hookengine/subclass/utility_window.h"
#include "support/os/dwm_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"

namespace cadrelle::hook {
namespace {

constexpr char kFloatingWindowClass[] = "Tarnwell_CB_FloatingWindow";
constexpr UINT kFloatingCreateInterval = 100;
// A change the system makes to a window of another band (Windows 10 and later).
constexpr UINT kSwpStateChange = 0x8000;

bool IsMdiChild(HWND window) { return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0; }

}  // namespace

void TEACaptionButtonTrigger::StartFloatingWindowCreateTimer() {
  HWND window = Wnd();
  unsigned interval = kFloatingCreateInterval;
  const std::wstring className = GetWindowClassName(window);
  if (CaptionButtonHosts().iexplore ||
      (CaptionButtonHosts().mmc && className.find(L"WindowsForms10.Window.8.app.0") != std::wstring::npos))
    interval = 1000;
  else if (className == L"#32770")
    interval = 300;
  floatingCreateTimer_.Start(Handler(), interval, [this] { OnFloatingWindowCreateTimer(); });
}

void TEACaptionButtonTrigger::OnFloatingWindowCreateTimer() {
  floatingCreateTimer_.Stop();
  if (!GetOwner() || !Handler()) return;
  HWND window = Wnd();
  if (floatingWindow_) {
    if (IsWindowVisibleNotCloaked(window)) ::ShowWindow(floatingWindow_, SW_SHOWNOACTIVATE);
    else StartFloatingWindowCreateTimer();
    return;
  }
  CreateFloatingWindow();
  if (floatingWindow_ && !IsWindowVisibleNotCloaked(window)) StartFloatingWindowCreateTimer();
}

void TEACaptionButtonTrigger::CreateFloatingWindowForTests() {
  if (!floatingWindow_) CreateFloatingWindow();
}

void TEACaptionButtonTrigger::CreateFloatingWindow() {
  HWND window = Wnd();
  RefPtr<IWindowHandler> handler = Handler();
  if (!window || !handler) return;
  isFloatingWindowHiding_ = false;
  floatingWindowShift_ = {0, 0};
  const TFormBorderStyle border = GetBorderStyle();
  if (isComposition_ && !OSFlags().IsWin10OrGreater && (border == bsSingle || border == bsSizeToolWin) &&
      Metrics().paddedBorder == 0) {
    const int borderWidth = ::GetSystemMetrics(SM_CXBORDER);
    floatingWindowShift_.y = border == bsSingle ? -borderWidth : borderWidth;
  }
  floatingWindowHeight_ =
      ::MulDiv(GetCaptionHeight(window, 2), handler->GetWindowNonClientDPI(), static_cast<int>(GetSystemDpi())) + 14;
  floatingWindowDrawShift_ = {7, 7};

  DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  if (isRTL_) exStyle |= WS_EX_LAYOUTRTL;
  floatingWindow_ = CreateUtilityWindow(BindWindowMethod<&TEACaptionButtonTrigger::FloatingWindowProc>(this), window,
                                        kFloatingWindowClass, WS_POPUP, exStyle);
  if (!floatingWindow_) return;
  const RECT target = FloatingTarget(nullptr);
  ::SetWindowPos(floatingWindow_, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateFloatingWindowRegion();
  UpdateFloatingWindowZOrder();

  HDC screen = ::GetDC(nullptr);
  floatingWindowDC_ = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  if (floatingWindowDC_ && isRTL_) ::SetLayout(floatingWindowDC_, LAYOUT_RTL);
  RecreateFloatingWindowBitmap();

  ::SetWindowLongPtrW(floatingWindow_, GWL_EXSTYLE,
                      ::GetWindowLongPtrW(floatingWindow_, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
  ReadFloatingWindowTransparency();
  if (IsWindowVisibleNotCloaked(window)) ::ShowWindow(floatingWindow_, SW_SHOWNOACTIVATE);
  Changed();
  Draw();
  if (hasNetUIHWnd_ && DrawExpected())
    if (HWND ribbon = handler->GetOffice2007MenuBarWnd())
      ::RedrawWindow(ribbon, nullptr, nullptr, RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  floatingWindowReady_ = true;
}

void TEACaptionButtonTrigger::RecreateFloatingWindowBitmap() {
  if (!floatingWindow_ || !floatingWindowDC_ || floatingWindowHeight_ <= 0) return;
  RECT own{};
  ::GetWindowRect(Wnd(), &own);
  if (own.right - own.left <= 0) return;
  RECT floating{};
  ::GetWindowRect(floatingWindow_, &floating);
  const int width = std::max<LONG>(floating.right - floating.left, buttonsBlockWidth_);
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, std::max(width, 1), floatingWindowHeight_);
  ::ReleaseDC(nullptr, screen);
  if (!bitmap) return;
  HGDIOBJ previous = ::SelectObject(floatingWindowDC_, bitmap);
  if (!floatingOldBitmap_) floatingOldBitmap_ = previous;
  else if (previous) ::DeleteObject(previous);
  floatingBitmap_ = bitmap;
  ::ValidateRect(floatingWindow_, nullptr);
}

void TEACaptionButtonTrigger::ApplyFloatingWindowShift(RECT& r) {
  if (GetWindowShowState(Wnd()) != 2) ::OffsetRect(&r, floatingWindowShift_.x, floatingWindowShift_.y);
  r.left -= floatingWindowDrawShift_.x;
  r.top -= floatingWindowDrawShift_.y;
  r.right += floatingWindowDrawShift_.x;
  r.bottom += floatingWindowDrawShift_.y;
}

// The floating window's rectangle on the screen for the window at windowRect (its current
// rectangle when none is given).
RECT TEACaptionButtonTrigger::FloatingTarget(const RECT* windowRect) {
  HWND window = Wnd();
  RECT r{};
  if (windowRect) r = *windowRect;
  else ::GetWindowRect(window, &r);
  r.left = r.right - buttonsBlockWidth_;
  r.bottom = r.top + floatingWindowHeight_;
  ApplyFloatingWindowShift(r);
  if (isRTL_) {
    // Mirrored windows keep the block at their left edge.
    RECT own = windowRect ? *windowRect : RECT{};
    if (!windowRect) ::GetWindowRect(window, &own);
    const int width = r.right - r.left;
    r.left = own.left + (own.right - r.right);
    r.right = r.left + width;
  }
  return r;
}

bool TEACaptionButtonTrigger::UpdateFloatingWindowPosition(const RECT* rect) {
  if (!floatingWindow_) return false;
  const RECT target = FloatingTarget(rect);
  RECT current{};
  ::GetWindowRect(floatingWindow_, &current);
  const bool same = isRTL_ ? (target.right == current.right && target.top == current.top)
                           : (target.left == current.left && target.top == current.top);
  if (same && current.right - current.left == buttonsBlockWidth_ + 2 * floatingWindowDrawShift_.x) return false;
  return ::SetWindowPos(floatingWindow_, nullptr, target.left, target.top, target.right - target.left,
                        target.bottom - target.top, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER) != FALSE;
}

void TEACaptionButtonTrigger::UpdateFloatingWindowRegion() {
  if (!floatingWindow_) return;
  RECT own{}, floating{};
  ::GetWindowRect(Wnd(), &own);
  ::GetWindowRect(floatingWindow_, &floating);
  // Only what lies over the window, in the floating window's own coordinates.
  const int left = std::max<LONG>(own.left, floating.left) - floating.left;
  const int right = std::min<LONG>(own.right, floating.right) - floating.left;
  HRGN region = ::CreateRectRgn(left, 0, std::max(left, right), floatingWindowHeight_);
  if (region && !::SetWindowRgn(floatingWindow_, region, TRUE)) ::DeleteObject(region);
}

void TEACaptionButtonTrigger::UpdateFloatingWindowZOrder() {
  HWND window = Wnd();
  if (!floatingWindow_ || !window) return;
  HWND above = ::GetWindow(window, GW_HWNDPREV);
  if (above == floatingWindow_ || (above && above == repositioningAfter_)) return;
  repositioningAfter_ = above ? above : HWND_TOP;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(floatingWindow_, repositioningAfter_, 0, 0, 0, 0, flags);
  ::SetWindowPos(window, floatingWindow_, 0, 0, 0, 0, flags);
  repositioningAfter_ = nullptr;
}

void TEACaptionButtonTrigger::ReadFloatingWindowTransparency() {
  const DWORD lastError = ::GetLastError();
  RefPtr<IWindowHandler> handler = Handler();
  const auto percent =
      static_cast<int>(static_cast<std::intptr_t>(handler ? handler->GetProp("CurrentWindowTransparency", static_cast<std::uintptr_t>(-1)) : -1));
  if (percent >= 0) {
    floatingWindowTransparency_ = 255 - percent * 255 / 100;
  } else {
    BYTE alpha = 255;
    DWORD flags = 0;
    HWND window = Wnd();
    if ((::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) &&
        ::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
      floatingWindowTransparency_ = alpha;
    else
      floatingWindowTransparency_ = 255;
  }
  if (lastError == 0) ::SetLastError(0);
}

void TEACaptionButtonTrigger::DestroyFloatingWindow() {
  floatingWindowReady_ = false;
  if (floatingWindowDC_) {
    if (floatingOldBitmap_) ::SelectObject(floatingWindowDC_, floatingOldBitmap_);
    ::DeleteDC(floatingWindowDC_);
  }
  if (floatingBitmap_) ::DeleteObject(floatingBitmap_);
  floatingWindowDC_ = nullptr;
  floatingBitmap_ = nullptr;
  floatingOldBitmap_ = nullptr;
  if (floatingWindow_) {
    isFloatingWindowHiding_ = true;
    ::ShowWindow(floatingWindow_, SW_HIDE);
    DestroyUtilityWindow(floatingWindow_);
    isFloatingWindowHiding_ = false;
  }
}

void TEACaptionButtonTrigger::SyncFloatingWindowVisibility(bool show) {
  if (!floatingWindow_) return;
  if (show) {
    ::ShowWindow(floatingWindow_, SW_SHOWNA);
  } else {
    isFloatingWindowHiding_ = true;
    ::ShowWindow(floatingWindow_, SW_HIDE);
    isFloatingWindowHiding_ = false;
  }
}

// The window's own z-order and position changes, before they happen.
void TEACaptionButtonTrigger::FloatingWindowPosChanging(WINDOWPOS& pos) {
  HWND window = Wnd();
  if (!(pos.flags & SWP_NOZORDER)) {
    if (pos.hwndInsertAfter == HWND_TOPMOST) {
      RefPtr<IWindowHandler> handler = Handler();
      HWND tooltip = handler && handler->InSizeMoveLoop() ? handler->GetSizeMoveTooltipWindow() : nullptr;
      ::SetWindowPos(floatingWindow_, tooltip ? tooltip : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      pos.hwndInsertAfter = floatingWindow_;
    } else if (repositioningAfter_) {
      pos.hwndInsertAfter = floatingWindow_;
    }
  }
  RefPtr<IWindowHandler> handler = Handler();
  if (handler && handler->InSizeMoveLoop() && !(pos.flags & SWP_NOMOVE)) {
    RECT current{};
    ::GetWindowRect(window, &current);
    RECT target{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (pos.flags & SWP_NOSIZE) {
      target.right = pos.x + (current.right - current.left);
      target.bottom = pos.y + (current.bottom - current.top);
    }
    if (IsMdiChild(window))
      if (HWND parent = ::GetParent(window)) ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&target), 2);
    UpdateFloatingWindowPosition(&target);
  }
  if ((pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) UpdateFloatingWindowRegion();
}

void TEACaptionButtonTrigger::FloatingWindowPosChanged(const WINDOWPOS& pos) {
  HWND window = Wnd();
  bool moved = false;
  if (floatingWindowReady_ && floatingWindow_) {
    const RECT target = FloatingTarget(nullptr);
    RECT current{};
    ::GetWindowRect(floatingWindow_, &current);
    UINT flags = SWP_NOOWNERZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE;
    const bool same = isRTL_ ? (target.right == current.right && target.top == current.top)
                             : (target.left == current.left && target.top == current.top);
    if (same) flags |= SWP_NOMOVE;
    const bool shouldShow = IsWindowVisibleNotCloaked(window) && !::IsIconic(window);
    const bool shown = ::IsWindowVisible(floatingWindow_) != FALSE;
    RECT place = target;
    bool call = false;
    if (shouldShow == shown) {
      call = (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || !same;
    } else if (shouldShow) {
      flags |= SWP_SHOWWINDOW;
      call = true;
    } else {
      WINDOWPLACEMENT placement{};
      placement.length = sizeof(placement);
      ::GetWindowPlacement(window, &placement);
      place.left = placement.rcNormalPosition.left;
      place.top = placement.rcNormalPosition.top;
      flags = (flags & ~SWP_NOMOVE) | SWP_HIDEWINDOW;
      call = true;
    }
    if (call) {
      const bool hiding = (flags & SWP_HIDEWINDOW) != 0;
      if (hiding) isFloatingWindowHiding_ = true;
      ::SetWindowPos(floatingWindow_, nullptr, place.left, place.top, 0, 0, flags);
      if (hiding) isFloatingWindowHiding_ = false;
      moved = !(flags & SWP_NOMOVE);
    }
    UpdateFloatingWindowZOrder();
    ::GetWindowRect(floatingWindow_, &current);
    if (buttonsBlockWidth_ + 2 * floatingWindowDrawShift_.x != current.right - current.left) {
      RecreateFloatingWindowBitmap();
      Changed();
      Draw();
    }
    if (moved || (pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) UpdateFloatingWindowRegion();
  }
  if (!::IsIconic(window) && !(pos.flags & SWP_NOMOVE) && !(pos.flags & SWP_NOSIZE)) {
    RECT r{};
    ::GetWindowRect(window, &r);
    if (r.right - r.left != prevWindowWidth_) {
      UpdateButtonsLayout();
      prevWindowWidth_ = r.right - r.left;
      if (DrawExpected()) UpdateMainWindowFrame(0);
    }
  }
}

void TEACaptionButtonTrigger::FloatingWindowProc(HWND window, WindowMessage& message) {
  if (floatingWindowReady_) {
    if (message.Msg == WM_WINDOWPOSCHANGING && message.LParam) {
      auto& pos = *reinterpret_cast<WINDOWPOS*>(message.LParam);
      if ((pos.flags & SWP_HIDEWINDOW) && !isFloatingWindowHiding_ && !IsHwndWrapperWindow(Wnd())) {
        pos.flags &= ~SWP_HIDEWINDOW;
        pos.flags |= SWP_SHOWWINDOW;
      }
      if (OSFlags().IsWin10OrGreater && (pos.flags & kSwpStateChange)) {
        RECT current{};
        ::GetWindowRect(window, &current);
        pos.flags &= ~SWP_NOSIZE;
        pos.cx = current.right - current.left - 1;
        pos.cy = current.bottom - current.top;
      }
    } else if (message.Msg == WM_WINDOWPOSCHANGED) {
      UpdateFloatingWindowZOrder();
    }
  }
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::hook

// The caption button's geometry: its size from the system metrics, the visual style and the
// frame's DPI, its rectangle on the screen, and its hit tests (the mouse on the button, and
// the WM_NCHITTEST answer that makes the button's area read as caption).
#include <windowsx.h>

#include "extension/captionbuttons/caption_button_agent.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_hit_test.h"

namespace cadrelle::hook {
namespace {

bool IsLayoutRtl(HWND window) { return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

}  // namespace

int TEACaptionButtonAgent::ScaleToFrame(int value) const {
  RefPtr<IWindowHandler> handler = WindowHandler();
  const int dpi = handler ? handler->GetWindowNonClientDPI() : 0;
  const int systemDpi = static_cast<int>(GetSystemDpi());
  return dpi > 0 && systemDpi > 0 && dpi != systemDpi ? ::MulDiv(value, dpi, systemDpi) : value;
}

void TEACaptionButtonAgent::SetLeft(int left) {
  left_ = left;
  rect_ = RECT{left_, top_, left_ + GetWidth(), top_ + GetHeight()};
}

void TEACaptionButtonAgent::SetTop(int top) {
  top_ = top;
  rect_ = RECT{left_, top_, left_ + GetWidth(), top_ + GetHeight()};
}

void TEACaptionButtonAgent::SetCorner(int corner) {
  if (corner == corner_) return;
  corner_ = corner;
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (owner && owner->CheckComposition()) UpdateBackgroundIconSet();
}

int TEACaptionButtonAgent::GetWidth() {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (!owner) return 0;
  const bool small = IsToolWindowBorder(owner->GetBorderStyle()) || isToggleAgent_;
  const bool composited = owner->CheckComposition();
  int width;
  const CaptionButtonSizes& sizes = owner->ButtonSizes();
  if (small) {
    width = sizes.small.cx;
    if (isToggleAgent_ && OSFlags().IsWin8OrGreater) width /= 2;
  } else {
    width = sizes.button[composited ? 1 : 0].cx;
  }
  if (IsThemed() && !(small && composited)) {
    width -= 2;
    if (IsValid(backgrounds_[bgiMain])) width += 2 - backgrounds_[bgiMain]->Margins;
  }
  if (composited && !small) width -= 4;
  return ScaleToFrame(width);
}

int TEACaptionButtonAgent::GetButtonBaseHeight(bool small, bool composited) {
  const OSFlagsRecord& os = OSFlags();
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  // The owner keeps the system's sizes (SM_CYSIZE alone can take longer than the whole layout).
  CaptionButtonSizes live;
  if (!owner) {
    live.button[1] = GetCaptionButtonSize(true);
    live.small = {::GetSystemMetrics(SM_CXSMSIZE), ::GetSystemMetrics(SM_CYSMSIZE)};
    live.height = ::GetSystemMetrics(SM_CYSIZE);
  }
  const CaptionButtonSizes& sizes = owner ? owner->ButtonSizes() : live;
  if (small) {
    int height = sizes.small.cy;
    if (os.IsWin10OrGreater) height -= 3;
    else if (os.IsWin8 || os.IsWin81) height -= 1;
    return height;
  }
  // GetCaptionButtonInnerSize: the caption button's size less 4 each way.
  if (os.IsWin10OrGreater && composited) return sizes.button[1].cy - 4;
  return sizes.height;
}

int TEACaptionButtonAgent::GetHeight() {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (!owner) return 0;
  const bool small = IsToolWindowBorder(owner->GetBorderStyle());
  const bool composited = owner->CheckComposition();
  int height = GetButtonBaseHeight(small, composited);
  if (OSFlags().IsWin10OrGreater && !small && composited) {
    RefPtr<IWindowHandler> handler = WindowHandler();
    HWND window = Wnd();
    const bool maximized = GetWindowShowState(window) == 2;
    const std::wstring& host = GetHostExeName();
    const bool revu = host == L"revu.exe";
    const bool appFrame = handler && handler->IsApplicationFrameWindow();
    const bool chrome = handler && handler->IsGoogleChromeWindow();
    const bool pickColour = owner->ShouldPickColorFromWindow();
    const int edge = ::GetSystemMetrics(SM_CYEDGE);
    if (maximized && !appFrame && (!chrome || host == L"skype.exe") && !pickColour)
      height -= 2 * edge + 3;
    else if ((::GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) == 0 || revu)
      height -= 2 * edge + 1;
    if (owner->IsMozillaQuantumInWin10()) height += 4;
    else if (pickColour && !revu) height += maximized ? 3 : 2;
  }
  return ScaleToFrame(height);
}

RECT TEACaptionButtonAgent::MirrorRect(const RECT& r, const RECT& frame) noexcept {
  RECT mirrored = r;
  mirrored.left = frame.left + frame.right - r.right;
  mirrored.right = frame.left + frame.right - r.left;
  return mirrored;
}

RECT TEACaptionButtonAgent::GetScreenRect() {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  RECT r = rect_;
  if (!owner) return r;
  const bool composited = owner->CheckComposition();
  HWND base = isSqueezed_ ? Wnd() : owner->GetWindow();
  RECT w{};
  ::GetWindowRect(base, &w);
  POINT o = owner->CalcOffset(false);
  const bool shift = owner->IsVerticalShiftEnabled();
  if (shift) {
    if (owner->GetVerticalShiftMode() == vsmAboutWindowTop) o.y = owner->GetVerticalShift();
    else o.y += owner->GetVerticalShift();
  }
  if (isSqueezed_) {
    int b = owner->GetFloatingWindowVerticalOffset();
    if (shift && owner->GetVerticalShiftMode() == vsmAboutWindowTop && owner->GetBorderStyle() == bsSizeable)
      b = GetWindowShowState(base) == 2 ? 2 * ::GetSystemMetrics(SM_CYEDGE) + 2 : 0;
    o.y += b;
    RECT t{};
    if (HWND toggle = owner->GetToggleWindow()) {
      ::GetClientRect(toggle, &t);
      ::MapWindowPoints(toggle, nullptr, reinterpret_cast<POINT*>(&t), 2);
    }
    const int blockWidth = owner->GetSqueezedButtonsBlockWidth();
    o.x = IsLayoutRtl(base) ? w.left + blockWidth - t.right : t.left + blockWidth - w.right;
    if (composited) r.left += 1;
  } else if (composited) {
    r.right -= 1;
  }
  ::OffsetRect(&r, w.left + o.x, w.top + o.y);
  if (IsLayoutRtl(base)) r = MirrorRect(r, w);
  return r;
}

bool TEACaptionButtonAgent::MouseOnButton(int x, int y) {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (!owner || !handler) return false;
  if (isToggleAgent_ && !ParamVisible()) return false;
  if (!isToggleAgent_ && isSqueezed_ && owner->IsToggleWindowSizing()) return false;
  if (handler->GetProp("IsInGhostMode", 0) == 1) return false;
  // The first pixel row belongs to the frame (a window dragged to the screen's top edge).
  RECT window{};
  ::GetWindowRect(handler->GetWnd(), &window);
  if (y == window.top) return false;
  const RECT r = GetScreenRect();
  return ::PtInRect(&r, POINT{x, y}) != FALSE;
}

bool TEACaptionButtonAgent::TakesInput() {
  if (isToggleAgent_ || !isSqueezed_) return true;
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  return owner && owner->IsToggleButtonVisible() && owner->IsToggleWindowOpened();
}

void TEACaptionButtonAgent::AfterMessage(TMessage& message, bool) {
  if (message.Msg != WM_NCHITTEST || !TakesInput()) return;
  const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  if (!MouseOnButton(point.x, point.y)) return;
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  if (!owner || owner->HasNetUIHWnd()) return;
  // The button reads as caption, so the system sends the non-client mouse messages it handles;
  // the sizing border inside it stays a sizing border.
  const int code = NonClientHitTest(point, Wnd(), owner->FrameScale());
  message.Result = code >= HTLEFT && code <= HTBOTTOMRIGHT ? code : HTCAPTION;
}

}  // namespace cadrelle::hook

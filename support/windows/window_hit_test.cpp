#include "support/windows/window_hit_test.h"

#include "support/os/dwm_bindings.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"

namespace cadrelle {
namespace {

bool In(POINT p, LONG left, LONG top, LONG right, LONG bottom) noexcept {
  return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

int Mirror(int code) noexcept {
  switch (code) {
    case HTLEFT: return HTRIGHT;
    case HTRIGHT: return HTLEFT;
    case HTTOPLEFT: return HTTOPRIGHT;
    case HTTOPRIGHT: return HTTOPLEFT;
    case HTBOTTOMLEFT: return HTBOTTOMRIGHT;
    case HTBOTTOMRIGHT: return HTBOTTOMLEFT;
    default: return code;
  }
}

bool IsRightToLeft(HWND window) noexcept { return HasWindowExStyle(window, WS_EX_LAYOUTRTL); }

}  // namespace

LRESULT SendNcHitTest(HWND window, POINT point) noexcept {
  const LPARAM packed = static_cast<LPARAM>((static_cast<DWORD>(point.y) << 16) | (static_cast<DWORD>(point.x) & 0xFFFF));
  return ::SendMessageW(window, WM_NCHITTEST, 0, packed);
}

int NonClientHitTest(POINT p, HWND window) noexcept { return NonClientHitTest(p, window, GetWindowScale(window)); }

int NonClientHitTest(POINT p, HWND window, double scale) noexcept {
  RECT w;
  if (!::GetWindowRect(window, &w)) return 0;
  const LONG x = ScaleBy(::GetSystemMetrics(SM_CXFRAME), scale);
  const LONG y = ScaleBy(::GetSystemMetrics(SM_CYFRAME), scale);
  const bool appFrame = IsApplicationFrameWindow(window);
  const LONG topBand = appFrame ? 2 * y : y;
  if (In(p, w.left + x, w.top + topBand, w.right - x, w.bottom - y)) return HTCLIENT;
  int code = 0;
  if (In(p, w.left, w.top, w.left + x, w.top + y)) code = HTTOPLEFT;
  else if (In(p, w.right - x, w.top, w.right, w.top + y)) code = HTTOPRIGHT;
  else if (In(p, w.left, w.bottom - y, w.left + x, w.bottom)) code = HTBOTTOMLEFT;
  else if (In(p, w.right - x, w.bottom - y, w.right, w.bottom)) code = HTBOTTOMRIGHT;
  else if (In(p, w.left, w.top + y, w.left + x, w.bottom - y)) code = HTLEFT;
  else if (In(p, w.left + x, w.top, w.right - x, w.top + topBand)) code = HTTOP;
  else if (In(p, w.right - x, w.top + y, w.right, w.bottom - y)) code = HTRIGHT;
  else if (In(p, w.left + x, w.bottom - y, w.right - x, w.bottom)) code = HTBOTTOM;
  return IsRightToLeft(window) ? Mirror(code) : code;
}

int CaptionHitTest(POINT p, HWND window) noexcept {
  RECT w;
  if (!::GetWindowRect(window, &w)) return 0;
  const double scale = GetWindowScale(window);
  const SIZE frame = GetFrameSize(window);
  const LONG fx = ScaleBy(frame.cx, scale), fy = ScaleBy(frame.cy, scale);
  const int count = GetCaptionButtonCount(window);
  if (count == 0) {
    const LONG height = ScaleBy(GetCaptionHeight(window, 2), scale);
    return In(p, w.left + fx, w.top + fy, w.right - fx, w.top + height - fy) ? HTCAPTION : 0;
  }
  const SIZE inner = HasWindowExStyle(window, WS_EX_TOOLWINDOW) ? GetSmallCaptionButtonInnerSize()
                                                                  : GetCaptionButtonInnerSize(DwmIsCompositionEnabledDyn());
  const LONG bw = ScaleBy(inner.cx, scale), bh = ScaleBy(inner.cy, scale);
  const bool appFrame = IsApplicationFrameWindow(window);
  const LONG top = appFrame ? w.top + 2 * fy : w.top + fy;
  const LONG bottom = appFrame ? top + bh - fy : top + bh;
  const bool rtl = IsRightToLeft(window);
  // Button n counted from the close button, which sits at the trailing inner frame edge.
  const auto button = [&](int n, LONG& left, LONG& right) {
    if (rtl) {
      left = w.left + fx + n * bw;
      right = left + bw;
    } else {
      right = w.right - fx - n * bw;
      left = right - bw;
    }
  };
  LONG l, r;
  button(0, l, r);
  if (In(p, l, top, r, bottom)) return HTCLOSE;
  button(1, l, r);
  if (count == 2 && In(p, l, top, r, bottom)) return HTHELP;
  if (count == 3) {
    if (In(p, l, top, r, bottom)) return HTMAXBUTTON;
    button(2, l, r);
    if (In(p, l, top, r, bottom)) return HTMINBUTTON;
  }
  button(count - 1, l, r);
  const LONG lastInner = rtl ? r : l;  // the edge of the last button towards the caption
  const LONG menuLeft = rtl ? w.right - fx - bw : w.left + fx;
  const LONG menuRight = menuLeft + bw;
  if (In(p, menuLeft, top, menuRight, bottom)) return HTSYSMENU;
  if (rtl ? In(p, lastInner, top, menuLeft, bottom) : In(p, menuRight, top, lastInner, bottom)) return HTCAPTION;
  return 0;
}

}  // namespace cadrelle

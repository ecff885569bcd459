#include "ui/widgets/xp_bar.h"

#include <algorithm>

#include "support/win/scoped_dc.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

XPBar::XPBar() {
  SetBounds(0, 0, 185, headerHeight_);
  SetAlign(Align::Top);
}

FontDescription XPBar::CaptionFont() const { return style_.HeaderFont(Font()); }

int XPBar::FittingHeaderHeight() const {
  const int text = static_cast<int>(MeasureText(CaptionFont(), PixelsPerInch(), L"").cy);
  return std::max(text, iconSize_) + 2 * ::MulDiv(6, PixelsPerInch(), 96);
}

void XPBar::CreateParams(WindowParams& params) {
  WinWidget::CreateParams(params);
  params.style |= WS_TABSTOP;
}

RECT XPBar::ClientRect() const {
  if (HandleIfExists()) return WinWidget::ClientRect();
  return {0, 0, Width(), std::max(0, Height() - headerHeight_)};
}

void XPBar::SetCollapsed(bool value) {
  if (collapsed_ == value) return;
  collapsed_ = value;
  FitHeight();
  RepaintHeader();
  OnCollapsedChange(*this);
}

void XPBar::SetSelected(bool value) {
  if (selected_ == value) return;
  selected_ = value;
  RepaintHeader();
}

void XPBar::SetIcon(HICON icon) {
  icon_.reset(icon ? ::CopyIcon(icon) : nullptr);
  RepaintHeader();
}

void XPBar::SetHeaderHeight(int value) {
  headerHeight_ = std::max(0, value);
  if (HWND window = HandleIfExists())
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  FitHeight();
}

void XPBar::Click() {
  SetCollapsed(!collapsed_);
  WinWidget::Click();
}

// Collapsed: the header; expanded: the header and everything its children cover.
void XPBar::FitHeight() {
  if (fitting_) return;
  fitting_ = true;
  int content = 0;
  if (!collapsed_)
    for (Widget* child : Children())
      if (child->Visible()) content = std::max(content, static_cast<int>(child->BoundsRect().bottom) + 4);
  const int height = headerHeight_ + content;
  if (height != Height()) SetHeight(height);
  fitting_ = false;
}

void XPBar::AlignControls() {
  WinWidget::AlignControls();
  FitHeight();
}

void XPBar::RepaintHeader() {
  if (HWND window = HandleIfExists()) ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void XPBar::PaintHeader(HDC dc) {
  const RECT header = HeaderRect();
  // Without a style manager the bar takes the system's colours: the selected header in the
  // highlight colours, the others in the face colour with a shadow line below.
  TColor back = selected_ ? clHighlight : clBtnFace, text = selected_ ? clHighlightText : clBtnText, below = clBtnShadow;
  if (style_.Manager()) {
    const NavColors& colors = style_.Colors();
    back = selected_ ? colors.buttonSelected : colors.header;
    text = selected_ ? colors.buttonText : colors.headerText;
    below = colors.headerLine;
  }
  win::Brush backBrush(::CreateSolidBrush(ColorToRGB(back)));
  ::FillRect(dc, &header, backBrush.get());
  RECT line{header.left, header.bottom - 1, header.right, header.bottom};
  win::Brush lineBrush(::CreateSolidBrush(ColorToRGB(below)));
  ::FillRect(dc, &line, lineBrush.get());
  int x = 6;
  if (icon_) {
    ::DrawIconEx(dc, x, (headerHeight_ - iconSize_) / 2, icon_.get(), iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
    x += iconSize_ + 4;
  }
  win::Font font = MakeFontHandle(CaptionFont(), PixelsPerInch());
  win::SelectObjectScope selected(dc, font.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(text));
  RECT caption{x + (pressed_ ? 1 : 0), pressed_ ? 1 : 0, header.right - 20, header.bottom};
  const std::wstring shown = Caption();
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &caption,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  // The roll button: a chevron pointing where a click takes the bar.
  const int cx = header.right - 12, cy = headerHeight_ / 2;
  win::Pen pen(::CreatePen(PS_SOLID, 2, ColorToRGB(text)));
  win::SelectObjectScope pen_(dc, pen.get());
  const int d = collapsed_ ? 3 : -3;
  ::MoveToEx(dc, cx - 4, cy - d / 2, nullptr);
  ::LineTo(dc, cx, cy + d / 2 + (d > 0 ? 1 : -1));
  ::LineTo(dc, cx + 4, cy - d / 2);
  if (::GetFocus() == HandleIfExists()) {
    RECT focus = header;
    ::InflateRect(&focus, -2, -2);
    ::DrawFocusRect(dc, &focus);
  }
}

LRESULT XPBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      rect->top = std::min(rect->bottom, rect->top + headerHeight_);
      return 0;
    }
    case WM_NCPAINT: {
      HWND window = HandleIfExists();
      HDC dc = ::GetWindowDC(window);
      if (dc) {
        PaintHeader(dc);
        ::ReleaseDC(window, dc);
      }
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT window{};
      ::GetWindowRect(HandleIfExists(), &window);
      if (p.y >= window.top && p.y < window.top + headerHeight_ && p.x >= window.left && p.x < window.right)
        return HTBORDER;
      break;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTBORDER) {
        ::SetFocus(HandleIfExists());
        return 0;
      }
      break;
    case WM_NCLBUTTONUP:
      if (wParam == HTBORDER) {
        Click();
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      if (lParam) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR)
          if (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE) return DLGC_WANTMESSAGE;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        pressed_ = true;
        RepaintHeader();
        return 0;
      }
      break;
    case WM_KEYUP:
      if ((wParam == VK_RETURN || wParam == VK_SPACE) && pressed_) {
        pressed_ = false;
        Click();
        return 0;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      pressed_ = false;
      RepaintHeader();
      break;
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/decorations.h"

#include <uxtheme.h>

#include <algorithm>
#include <vssym32.h>

#include "support/os/theme_bindings.h"
#include "support/win/scoped_dc.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

namespace decorations {

void FillColor(HDC dc, const RECT& area, TColor color) {
  const HBRUSH brush = ::CreateSolidBrush(ColorToRGB(color));
  ::FillRect(dc, &area, brush);
  ::DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, int sysColor) {
  win::Pen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(sysColor)));
  win::SelectObjectScope selected(dc, pen.get());
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

void Frame3D(HDC dc, RECT& area, BevelCut cut) {
  if (cut == BevelCut::None) return;
  if (cut != BevelCut::Space) {
    const int topLeft = cut == BevelCut::Raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    const int bottomRight = cut == BevelCut::Raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    Line(dc, area.left, area.bottom - 1, area.left, area.top, topLeft);
    Line(dc, area.left, area.top, area.right, area.top, topLeft);
    Line(dc, area.right - 1, area.top, area.right - 1, area.bottom, bottomRight);
    Line(dc, area.left, area.bottom - 1, area.right, area.bottom - 1, bottomRight);
  }
  ::InflateRect(&area, -1, -1);
}

}  // namespace decorations

using namespace decorations;

// ---------------------------------------------------------------------------------- panel

void Panel::SetBevels(BevelCut inner, BevelCut outer) {
  inner_ = inner;
  outer_ = outer;
  Invalidate();
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void Panel::PaintSelf(HDC dc) {
  RECT area;
  ::GetClientRect(HandleIfExists(), &area);
  Frame3D(dc, area, outer_);
  Frame3D(dc, area, inner_);
  if (Caption().empty()) return;
  win::SelectObjectScope selected(dc, FontHandle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(Enabled() ? Font().color : clGrayText));
  ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
}

// ---------------------------------------------------------------------------------- bevel

void Bevel::SetShape(BevelShape shape) {
  shape_ = shape;
  Invalidate();
}

void Bevel::SetRaised(bool raised) {
  raised_ = raised;
  Invalidate();
}

void Bevel::Paint(TCanvas& canvas) {
  const HDC dc = canvas.Handle();
  const int w = Width(), h = Height();
  const int first = raised_ ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  const int second = raised_ ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  switch (shape_) {
    case BevelShape::Box: {
      RECT area{0, 0, w, h};
      Frame3D(dc, area, raised_ ? BevelCut::Raised : BevelCut::Lowered);
      break;
    }
    case BevelShape::Frame: {
      RECT outer{0, 0, w - 1, h - 1}, inner{1, 1, w, h};
      Frame3D(dc, inner, raised_ ? BevelCut::Lowered : BevelCut::Raised);
      Frame3D(dc, outer, raised_ ? BevelCut::Raised : BevelCut::Lowered);
      break;
    }
    case BevelShape::TopLine:
      Line(dc, 0, 0, w, 0, first);
      Line(dc, 0, 1, w, 1, second);
      break;
    case BevelShape::BottomLine:
      Line(dc, 0, h - 2, w, h - 2, first);
      Line(dc, 0, h - 1, w, h - 1, second);
      break;
    case BevelShape::LeftLine:
      Line(dc, 0, 0, 0, h, first);
      Line(dc, 1, 0, 1, h, second);
      break;
    case BevelShape::RightLine:
      Line(dc, w - 2, 0, w - 2, h, first);
      Line(dc, w - 1, 0, w - 1, h, second);
      break;
    case BevelShape::Spacer:
      break;
  }
}

// ------------------------------------------------------------------------------ group box

GroupBox::GroupBox() { SetBounds(0, 0, 185, 105); }

GroupBox::~GroupBox() { CloseTheme(); }

void GroupBox::OpenTheme() {
  CloseTheme();
  if (ThemesAvailable() && ThemeApi().OpenThemeData)
    theme_ = ThemeApi().OpenThemeData(HandleIfExists(), L"Button");
}

void GroupBox::CloseTheme() {
  if (theme_ && ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(static_cast<HTHEME>(theme_));
  theme_ = nullptr;
}

void GroupBox::HandleCreated() {
  Frame::HandleCreated();
  OpenTheme();
}

void GroupBox::HandleDestroying() {
  CloseTheme();
  Frame::HandleDestroying();
}

void GroupBox::EnabledChanged() {
  Frame::EnabledChanged();
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

LRESULT GroupBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_THEMECHANGED) {
    OpenTheme();
    ::InvalidateRect(HandleIfExists(), nullptr, TRUE);
  }
  return Frame::WndProc(message, wParam, lParam);
}

void GroupBox::PaintSelf(HDC dc) {
  win::SelectObjectScope selected(dc, FontHandle());
  SIZE text{};
  if (!Caption().empty()) ::GetTextExtentPoint32W(dc, Caption().c_str(), static_cast<int>(Caption().size()), &text);
  if (theme_ && ThemeApi().DrawThemeBackground) PaintThemed(dc, text);
  else PaintClassic(dc, text);
}

void GroupBox::PaintThemed(HDC dc, const SIZE& text) {
  RECT client;
  ::GetClientRect(HandleIfExists(), &client);
  const bool rtl = ::GetWindowLongW(HandleIfExists(), GWL_EXSTYLE) & WS_EX_RTLREADING;
  const int left = rtl ? client.right - 8 - text.cx : 8;
  RECT caption{left, 0, left + text.cx, text.cy};
  const int state = Enabled() ? GBS_NORMAL : GBS_DISABLED;
  RECT frame = client;
  frame.top = text.cy / 2;
  const int saved = ::SaveDC(dc);
  if (text.cx > 0) ::ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
  ThemeApi().DrawThemeBackground(static_cast<HTHEME>(theme_), dc, BP_GROUPBOX, state, &frame, nullptr);
  ::RestoreDC(dc, saved);
  if (text.cx == 0) return;
  using DrawThemeTextFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, LPCRECT);
  if (auto draw = reinterpret_cast<DrawThemeTextFn>(ThemeFunction("DrawThemeText"))) {
    draw(static_cast<HTHEME>(theme_), dc, BP_GROUPBOX, state, Caption().c_str(), static_cast<int>(Caption().size()),
         DT_LEFT | DT_SINGLELINE, 0, &caption);
  } else {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &caption, DT_LEFT | DT_SINGLELINE);
  }
}

void GroupBox::PaintClassic(HDC dc, const SIZE& text) {
  RECT client;
  ::GetClientRect(HandleIfExists(), &client);
  SIZE zero{};
  ::GetTextExtentPoint32W(dc, L"0", 1, &zero);
  RECT frame = client;
  frame.top = zero.cy / 2 - 1;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.cx == 0) return;
  RECT caption{8, 0, 8 + text.cx, text.cy};
  FillColor(dc, caption, EffectiveColor());
  ::SetBkMode(dc, TRANSPARENT);
  const bool enabled = Enabled() && (!Parent() || Parent()->Enabled());
  if (!enabled) {
    RECT shifted = caption;
    ::OffsetRect(&shifted, 1, 1);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &shifted, DT_LEFT | DT_SINGLELINE);
  }
  ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
  ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &caption, DT_LEFT | DT_SINGLELINE);
}

// ------------------------------------------------------------------------------- splitter

Splitter::Splitter() { SetBounds(0, 0, 3, 100); }

void Splitter::CreateParams(WindowParams& params) {
  WinWidget::CreateParams(params);
  params.exStyle &= ~static_cast<DWORD>(WS_EX_CONTROLPARENT);
}

void Splitter::SetFlat(bool value) {
  flat_ = value;
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void Splitter::SetBeveled(bool value) {
  beveled_ = value;
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

Widget* Splitter::ResizedSibling() const {
  if (!Parent()) return nullptr;
  Widget* found = nullptr;
  for (Widget* sibling : Parent()->Children()) {
    if (sibling == this) break;
    if (sibling->Visible() && sibling->GetAlign() == GetAlign()) found = sibling;
  }
  return found;
}

void Splitter::PaintSelf(HDC dc) {
  RECT area;
  ::GetClientRect(HandleIfExists(), &area);
  if (flat_) {
    const bool vertical = GetAlign() == Align::Left || GetAlign() == Align::Right;
    if (vertical) {
      Line(dc, 1, 0, 1, area.bottom, COLOR_BTNSHADOW);
      Line(dc, area.right - 2, 0, area.right - 2, area.bottom, COLOR_BTNSHADOW);
    } else {
      Line(dc, 0, 1, area.right, 1, COLOR_BTNSHADOW);
      Line(dc, 0, area.bottom - 2, area.right, area.bottom - 2, COLOR_BTNSHADOW);
    }
  } else if (beveled_) {
    ::DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
  }
}

LRESULT Splitter::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool vertical = GetAlign() == Align::Left || GetAlign() == Align::Right;
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (Widget* sibling = ResizedSibling()) {
        dragging_ = true;
        ::GetCursorPos(&dragStart_);
        startSize_ = vertical ? sibling->Width() : sibling->Height();
        ::SetCapture(HandleIfExists());
      }
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_)
        if (Widget* sibling = ResizedSibling()) {
          POINT now{};
          ::GetCursorPos(&now);
          int delta = vertical ? now.x - dragStart_.x : now.y - dragStart_.y;
          if (GetAlign() == Align::Right || GetAlign() == Align::Bottom) delta = -delta;
          const int size = std::max(0, startSize_ + delta);
          if (vertical) sibling->SetWidth(size);
          else sibling->SetHeight(size);
        }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        ::ReleaseCapture();
        OnMoved(*this);
      }
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      break;
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

// -------------------------------------------------------------------------------- picture

void ImageBox::SetIcon(HICON icon) {
  icon_.reset(icon ? ::CopyIcon(icon) : nullptr);
  Invalidate();
}

void ImageBox::Paint(TCanvas& canvas) {
  const HDC dc = canvas.Handle();
  FillColor(dc, {0, 0, Width(), Height()}, EffectiveColor() == clNone ? clBtnFace : EffectiveColor());
  if (icon_) ::DrawIconEx(dc, 0, 0, icon_.get(), Width(), Height(), 0, nullptr, DI_NORMAL);
}

}  // namespace cadrelle::widgets

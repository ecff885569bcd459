#include "ui/widgets/unlimited_splitter.h"

#include <algorithm>
#include <climits>

namespace cadrelle::widgets {

namespace unlimited_splitter {

void Line(HDC dc, int x1, int y1, int x2, int y2, int sysColor) {
  win::Pen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(sysColor)));
  const HGDIOBJ previous = ::SelectObject(dc, pen.get());
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, previous);
}

// The 8 x 8 half-tone pattern of the drag line.
win::Brush HalftoneBrush() {
  WORD bits[8];
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<WORD>((i % 2) ? 0x55 : 0xAA);
  win::Bitmap pattern(::CreateBitmap(8, 8, 1, 1, bits));
  return win::Brush(pattern ? ::CreatePatternBrush(pattern.get()) : nullptr);
}

// The screen place of a mouse message's client point.
POINT ScreenPoint(HWND window, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ::ClientToScreen(window, &p);
  return p;
}

}  // namespace unlimited_splitter

UnlimitedSplitter::UnlimitedSplitter() {
  SetBounds(0, 0, 3, 100);
  SetAlign(Align::Left);
}

UnlimitedSplitter::~UnlimitedSplitter() {
  if (Dragging()) StopSizing();
}

void UnlimitedSplitter::CreateParams(WindowParams& params) {
  WinWidget::CreateParams(params);
  params.exStyle &= ~static_cast<DWORD>(WS_EX_CONTROLPARENT);
}

void UnlimitedSplitter::SetFlat(bool value) {
  flat_ = value;
  Invalidate();
}

void UnlimitedSplitter::SetBeveled(bool value) {
  beveled_ = value;
  Invalidate();
}

bool UnlimitedSplitter::Vertical() const noexcept { return GetAlign() == Align::Left || GetAlign() == Align::Right; }

int UnlimitedSplitter::SizeOf(const Widget& widget) const { return Vertical() ? widget.Width() : widget.Height(); }

Widget* UnlimitedSplitter::FindResized() const {
  if (!Parent()) return nullptr;
  const RECT r = BoundsRect();
  POINT probe{};
  switch (GetAlign()) {
    case Align::Top: probe = {r.left, r.top - 1}; break;
    case Align::Bottom: probe = {r.left, r.bottom}; break;
    case Align::Left: probe = {r.left - 1, r.top}; break;
    case Align::Right: probe = {r.right, r.top}; break;
    default: return nullptr;
  }
  const bool towardLead = GetAlign() == Align::Top || GetAlign() == Align::Left;
  for (Widget* sibling : Parent()->Children()) {
    if (sibling == this || !sibling->Visible() || !sibling->Enabled()) continue;
    RECT b = sibling->BoundsRect();
    // A sibling of no width or height is met one pixel wide.
    if (b.right == b.left) (towardLead ? b.left : b.right) += towardLead ? -1 : 1;
    if (b.bottom == b.top) (towardLead ? b.top : b.bottom) += towardLead ? -1 : 1;
    if (::PtInRect(&b, probe)) return sibling;
  }
  return nullptr;
}

bool UnlimitedSplitter::StillChild(Widget* widget) const {
  if (!widget || !Parent()) return false;
  const auto& children = Parent()->Children();
  return std::find(children.begin(), children.end(), widget) != children.end();
}

void UnlimitedSplitter::StartSizing(POINT screen) {
  resized_ = FindResized();
  if (!resized_) return;
  // Where the button went down, not where the cursor is by the time the press is handled: the
  // moves that follow are measured from it, and they carry their own places too.
  downPos_ = screen;
  startSize_ = newSize_ = oldSize_ = SizeOf(*resized_);
  lineOffset_ = 0;
  if (resizeStyle_ == ResizeStyle::Line || resizeStyle_ == ResizeStyle::Pattern) {
    lineDc_ = ::GetDCEx(Parent()->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (lineDc_ && resizeStyle_ == ResizeStyle::Pattern) {
      brush_ = unlimited_splitter::HalftoneBrush();
      if (brush_) previousBrush_ = ::SelectObject(lineDc_, brush_.get());
    }
  }
  // Escape reaches the splitter while it holds the focus; the focus goes back at the end.
  previousFocus_ = ::SetFocus(Handle());
  ::SetCapture(Handle());
  ToggleLine();
}

void UnlimitedSplitter::ToggleLine() {
  if (!lineDc_) return;
  RECT r = BoundsRect();
  if (Vertical()) ::OffsetRect(&r, lineOffset_, 0);
  else ::OffsetRect(&r, 0, lineOffset_);
  ::PatBlt(lineDc_, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
  lineVisible_ = !lineVisible_;
}

void UnlimitedSplitter::Track(POINT screen) {
  if (!StillChild(resized_)) {
    StopSizing();
    return;
  }
  const bool lead = GetAlign() == Align::Top || GetAlign() == Align::Left;
  const int moved = Vertical() ? screen.x - downPos_.x : screen.y - downPos_.y;
  const long long wanted = static_cast<long long>(startSize_) + (lead ? moved : -moved);
  int size = static_cast<int>(std::clamp<long long>(wanted, minSize_, INT_MAX));
  if (autoSnap_ && size <= minSize_) size = 0;
  const int offset = lead ? size - startSize_ : startSize_ - size;
  if (lineVisible_) ToggleLine();
  newSize_ = size;
  lineOffset_ = offset;
  if (resizeStyle_ == ResizeStyle::Update) ApplySize();
  if (lineDc_) ToggleLine();
}

void UnlimitedSplitter::ApplySize() {
  if (!StillChild(resized_) || newSize_ == oldSize_) return;
  const int change = newSize_ - SizeOf(*resized_);
  switch (GetAlign()) {
    case Align::Top: resized_->SetHeight(newSize_); break;
    case Align::Left: resized_->SetWidth(newSize_); break;
    case Align::Bottom:
      Parent()->DisableAlign();
      resized_->SetBounds(resized_->Left(), resized_->Top() - change, resized_->Width(), newSize_);
      Parent()->EnableAlign();
      break;
    case Align::Right:
      Parent()->DisableAlign();
      resized_->SetBounds(resized_->Left() - change, resized_->Top(), newSize_, resized_->Height());
      Parent()->EnableAlign();
      break;
    default: break;
  }
  Invalidate();
  OnMoved(*this);
  oldSize_ = newSize_;
}

void UnlimitedSplitter::StopSizing() {
  if (stopping_) return;
  stopping_ = true;
  if (lineVisible_) ToggleLine();
  resized_ = nullptr;
  lineVisible_ = false;
  if (lineDc_) {
    if (previousBrush_) ::SelectObject(lineDc_, previousBrush_);
    ::ReleaseDC(Parent() ? Parent()->HandleIfExists() : nullptr, lineDc_);
  }
  lineDc_ = nullptr;
  previousBrush_ = nullptr;
  brush_.reset();
  if (::GetCapture() == HandleIfExists()) ::ReleaseCapture();
  const HWND focus = previousFocus_;
  previousFocus_ = nullptr;
  if (focus && focus != HandleIfExists() && ::IsWindow(focus) && ::GetFocus() == HandleIfExists()) ::SetFocus(focus);
  stopping_ = false;
  OnMoved(*this);
}

LRESULT UnlimitedSplitter::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, Vertical() ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (!Dragging()) StartSizing(unlimited_splitter::ScreenPoint(HandleIfExists(), lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (Dragging()) Track(unlimited_splitter::ScreenPoint(HandleIfExists(), lParam));
      return 0;
    case WM_LBUTTONUP:
      if (Dragging()) {
        if (lineVisible_) ToggleLine();
        ApplySize();
        StopSizing();
      }
      return 0;
    case WM_KEYDOWN:
      if (Dragging() && wParam == VK_ESCAPE) {
        StopSizing();
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      if (Dragging()) return DLGC_WANTALLKEYS;
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
      if (Dragging() && !stopping_) StopSizing();
      break;
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

void UnlimitedSplitter::PaintSelf(HDC dc) {
  RECT area{};
  ::GetClientRect(HandleIfExists(), &area);
  const bool vertical = Vertical();
  if (beveled_) {
    RECT r = area;
    if (vertical) ::InflateRect(&r, -1, 2);
    else ::InflateRect(&r, 2, -1);
    ::OffsetRect(&r, 1, 1);
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    ::OffsetRect(&r, -2, -2);
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
  } else if (flat_) {
    if (vertical) {
      unlimited_splitter::Line(dc, 1, 0, 1, area.bottom, COLOR_BTNSHADOW);
      unlimited_splitter::Line(dc, area.right - 2, 0, area.right - 2, area.bottom, COLOR_BTNSHADOW);
    } else {
      unlimited_splitter::Line(dc, 0, 1, area.right, 1, COLOR_BTNSHADOW);
      unlimited_splitter::Line(dc, 0, area.bottom - 2, area.right, area.bottom - 2, COLOR_BTNSHADOW);
    }
  }
}

}  // namespace cadrelle::widgets

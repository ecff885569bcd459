#include "ui/widgets/nav_pane.h"

#include <algorithm>

#include "support/win/scoped_dc.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

// ------------------------------------------------------------------------------- a page

NavPage::~NavPage() {
  if (pane_) pane_->RemovePage(*this);
}

void NavPage::SetImageIndex(int index) {
  imageIndex_ = index;
  if (pane_) pane_->Repaint();
}

void NavPage::CaptionChanged() {
  Frame::CaptionChanged();
  if (pane_) pane_->Repaint();
}

// ------------------------------------------------------------------------------ the pane

NavPane::NavPane() { SetBounds(0, 0, 200, 300); }

NavPane::~NavPane() {
  for (NavPage* page : pages_) page->pane_ = nullptr;
}

void NavPane::AddPage(NavPage& page) {
  if (page.pane_ == this) return;
  if (page.pane_) page.pane_->RemovePage(page);
  page.pane_ = this;
  if (page.Parent() != this) page.SetParent(this);
  pages_.push_back(&page);
  if (active_ < 0) active_ = 0;
  Realign();
  Repaint();
}

void NavPane::RemovePage(NavPage& page) noexcept {
  const auto it = std::find(pages_.begin(), pages_.end(), &page);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  page.pane_ = nullptr;
  if (index < active_ || active_ >= PageCount()) --active_;
  if (active_ < 0 && !pages_.empty()) active_ = 0;
  Repaint();
}

NavPage* NavPane::Page(int index) const noexcept {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

void NavPane::SetActivePage(NavPage* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  if (index == active_) return;
  active_ = index;
  Realign();
  Repaint();
  OnChange(*this);
}

int NavPane::MaximizedCount() const noexcept { return std::min(maximized_, PageCount()); }

void NavPane::SetMaximizedCount(int count) {
  maximized_ = std::max(0, count);
  Realign();
  Repaint();
}

void NavPane::SetStyleManager(NavStyleManager* manager) {
  if (style_.Set(manager)) Realign();
}

FontDescription NavPane::CaptionFont() const { return style_.HeaderFont(Font()); }

void NavPane::NewImages(int small, int large) {
  small_ = TCustomImageList::CreateSize(std::max(1, small), std::max(1, small));
  large_ = TCustomImageList::CreateSize(std::max(1, large), std::max(1, large));
  Repaint();
}

int NavPane::HeaderHeight() const {
  return static_cast<int>(MeasureText(CaptionFont(), PixelsPerInch(), L"").cy) + 2 * ::MulDiv(4, PixelsPerInch(), 96);
}

int NavPane::WideButtonHeight() const {
  const int image = large_ ? large_->Height() : ::MulDiv(24, PixelsPerInch(), 96);
  const int text = static_cast<int>(MeasureText(Font(), PixelsPerInch(), L"").cy);
  return std::max(image, text) + ::MulDiv(8, PixelsPerInch(), 96);
}

int NavPane::SmallButtonHeight() const {
  return (small_ ? small_->Height() : ::MulDiv(16, PixelsPerInch(), 96)) + ::MulDiv(10, PixelsPerInch(), 96);
}

RECT NavPane::HeaderRect() const {
  const RECT client = ClientRect();
  return {client.left, client.top, client.right, client.top + HeaderHeight()};
}

RECT NavPane::ButtonRect(int index) const {
  const RECT client = ClientRect();
  const int wide = MaximizedCount();
  const int row = HasSmallRow() ? SmallButtonHeight() : 0;
  if (index < 0 || index >= PageCount()) return {};
  if (index < wide) {
    const int height = WideButtonHeight();
    const int top = client.bottom - row - (wide - index) * height;
    return {client.left, top, client.right, top + height};
  }
  const int size = SmallButtonHeight();
  const int left = client.left + (index - wide) * size;
  return {left, client.bottom - row, left + size, client.bottom};
}

RECT NavPane::PageArea() const {
  const RECT client = ClientRect();
  const int wide = MaximizedCount();
  const int row = HasSmallRow() ? SmallButtonHeight() : 0;
  const int grip = ::MulDiv(7, PixelsPerInch(), 96);
  const int top = client.top + HeaderHeight();
  const int bottom = std::max(top, static_cast<int>(client.bottom) - row - wide * WideButtonHeight() - grip);
  return {client.left, top, client.right, bottom};
}

void NavPane::SetDropdownMenu(TPopupMenu* menu) {
  dropdown_ = menu;
  Realign();
  Repaint();
}

RECT NavPane::ChevronRect() const {
  if (!dropdown_) return {};
  const RECT client = ClientRect();
  const int size = SmallButtonHeight();
  return {client.right - size, client.bottom - size, client.right, client.bottom};
}

RECT NavPane::GripRect() const {
  const RECT area = PageArea();
  return {area.left, area.bottom, area.right, area.bottom + ::MulDiv(7, PixelsPerInch(), 96)};
}

// Each wide button's height the mouse moves up makes one more page wide; down, one fewer.
void NavPane::Drag(int y) {
  const int height = std::max(1, WideButtonHeight());
  const int steps = (dragFrom_ - y + (dragFrom_ >= y ? height / 2 : -height / 2)) / height;
  const int count = std::clamp(countFrom_ + steps, 0, PageCount());
  if (count != MaximizedCount()) SetMaximizedCount(count);
}

void NavPane::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (::GetCapture() == HandleIfExists()) ::ReleaseCapture();
  if (MaximizedCount() != countFrom_) OnSplitterMoved(*this);
}

int NavPane::ButtonAt(POINT client) const {
  for (int i = 0; i < PageCount(); ++i) {
    const RECT r = ButtonRect(i);
    if (::PtInRect(&r, client)) return i;
  }
  return -1;
}

void NavPane::AlignControls() {
  WinWidget::AlignControls();
  const RECT area = PageArea();
  for (int i = 0; i < PageCount(); ++i) {
    NavPage& page = *pages_[static_cast<size_t>(i)];
    if (i == active_) page.SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
    page.SetVisible(i == active_);
  }
}

void NavPane::FontChanged() {
  WinWidget::FontChanged();
  Realign();
  Repaint();
}

void NavPane::Repaint() {
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void NavPane::PaintButton(HDC dc, int index) {
  const NavColors& colors = Colors();
  const RECT r = ButtonRect(index);
  win::Brush face(::CreateSolidBrush(ColorToRGB(index == active_ ? colors.buttonSelected : colors.button)));
  ::FillRect(dc, &r, face.get());
  win::Brush line(::CreateSolidBrush(ColorToRGB(colors.headerLine)));
  RECT top{r.left, r.top, r.right, r.top + 1};
  ::FillRect(dc, &top, line.get());
  const NavPage& page = *pages_[static_cast<size_t>(index)];
  const bool wide = index < MaximizedCount();
  TCustomImageList* images = wide ? large_.get() : small_.get();
  const int gap = ::MulDiv(4, PixelsPerInch(), 96);
  int x = r.left + gap;
  if (images && page.ImageIndex() >= 0 && page.ImageIndex() < images->Count()) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    const int left = wide ? x : (r.left + r.right - images->Width()) / 2;
    images->Draw(canvas, left, (r.top + r.bottom - images->Height()) / 2, page.ImageIndex(), Enabled());
    canvas.SetHandle(nullptr);
    x += images->Width() + gap;
  }
  if (!wide) return;
  win::Font font = MakeFontHandle(Font(), PixelsPerInch());
  win::SelectObjectScope selected(dc, font.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(colors.buttonText));
  RECT text{x, r.top, r.right - gap, r.bottom};
  const std::wstring& caption = page.Caption();
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void NavPane::PaintSelf(HDC dc) {
  const NavColors& colors = Colors();
  const RECT client = ClientRect();
  win::Brush back(::CreateSolidBrush(ColorToRGB(colors.button)));
  ::FillRect(dc, &client, back.get());
  // The header: the active page's caption in the header font.
  const RECT header = HeaderRect();
  win::Brush headerFill(::CreateSolidBrush(ColorToRGB(colors.header)));
  ::FillRect(dc, &header, headerFill.get());
  if (const NavPage* page = ActivePage()) {
    win::Font font = MakeFontHandle(CaptionFont(), PixelsPerInch());
    win::SelectObjectScope selected(dc, font.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(colors.headerText));
    RECT text = header;
    ::InflateRect(&text, -::MulDiv(4, PixelsPerInch(), 96), 0);
    const std::wstring& caption = page->Caption();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // The grip between the page and the wide buttons.
  const RECT grip = GripRect();
  win::Brush gripFill(::CreateSolidBrush(ColorToRGB(colors.splitter)));
  ::FillRect(dc, &grip, gripFill.get());
  for (int i = 0; i < PageCount(); ++i) PaintButton(dc, i);
  PaintChevron(dc);
}

// A double chevron pointing right, as the menu of the pane's buttons is marked.
void NavPane::PaintChevron(HDC dc) {
  if (!dropdown_) return;
  const RECT r = ChevronRect();
  const NavColors& colors = Colors();
  win::Brush face(::CreateSolidBrush(ColorToRGB(colors.button)));
  ::FillRect(dc, &r, face.get());
  win::Pen pen(::CreatePen(PS_SOLID, 1, ColorToRGB(colors.buttonText)));
  win::SelectObjectScope selected(dc, pen.get());
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, d = ::MulDiv(3, PixelsPerInch(), 96);
  for (int offset : {-d, d - 1}) {
    ::MoveToEx(dc, cx + offset - d / 2, cy - d, nullptr);
    ::LineTo(dc, cx + offset + d / 2 + 1, cy);
    ::LineTo(dc, cx + offset - d / 2 - 1, cy + d + 1);
  }
}

LRESULT NavPane::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT grip = GripRect();
      if (::PtInRect(&grip, point)) {
        dragging_ = true;
        dragFrom_ = point.y;
        countFrom_ = MaximizedCount();
        ::SetCapture(HandleIfExists());
        return 0;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        Drag(static_cast<short>(HIWORD(lParam)));
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (dragging_ && reinterpret_cast<HWND>(lParam) != HandleIfExists()) EndDrag();
      break;
    case WM_LBUTTONUP: {
      if (dragging_) {
        Drag(static_cast<short>(HIWORD(lParam)));
        EndDrag();
        return 0;
      }
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const RECT chevron = ChevronRect();
      if (dropdown_ && ::PtInRect(&chevron, point)) {
        // Under the chevron's left edge, opening upward when the screen ends below it.
        POINT at{chevron.left, chevron.bottom};
        ::ClientToScreen(HandleIfExists(), &at);
        dropdown_->SetWindowHandle(HandleIfExists());
        dropdown_->Popup(at.x, at.y);
        return 0;
      }
      const int index = ButtonAt(point);
      if (index >= 0) {
        SetActivePage(Page(index));
        return 0;
      }
      break;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == HandleIfExists() && LOWORD(lParam) == HTCLIENT) {
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(HandleIfExists(), &point);
        const RECT chevron = ChevronRect();
        if (ButtonAt(point) >= 0 || ::PtInRect(&chevron, point)) {
          ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
        const RECT grip = GripRect();
        if (::PtInRect(&grip, point)) {
          ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
          return TRUE;
        }
      }
      break;
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

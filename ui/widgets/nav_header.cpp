#include "ui/widgets/nav_header.h"

#include <algorithm>

#include "support/win/scoped_dc.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

NavHeader::NavHeader() { SetBounds(0, 0, 185, 27); }

FontDescription NavHeader::CaptionFont() const { return style_.HeaderFont(Font()); }

TCustomImageList& NavHeader::NewImages(int width, int height) {
  images_ = TCustomImageList::CreateSize(std::max(1, width), std::max(1, height));
  imageIndex_ = -1;
  Repaint();
  return *images_;
}

void NavHeader::SetImageIndex(int index) {
  imageIndex_ = index;
  Repaint();
}

void NavHeader::SetSpacing(int value) {
  spacing_ = std::max(0, value);
  Repaint();
}

int NavHeader::FittingHeight() const {
  return static_cast<int>(MeasureText(CaptionFont(), PixelsPerInch(), L"").cy) + 2 * spacing_;
}

void NavHeader::FontChanged() {
  WinWidget::FontChanged();
  Repaint();
}

void NavHeader::Repaint() {
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void NavHeader::PaintSelf(HDC dc) {
  const NavColors& colors = Colors();
  RECT area = ClientRect();
  win::Brush fill(::CreateSolidBrush(ColorToRGB(colors.header)));
  ::FillRect(dc, &area, fill.get());
  RECT line{area.left, area.bottom - 1, area.right, area.bottom};
  win::Brush lineBrush(::CreateSolidBrush(ColorToRGB(colors.headerLine)));
  ::FillRect(dc, &line, lineBrush.get());
  int x = area.left + spacing_;
  if (images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count()) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    images_->Draw(canvas, x, (area.bottom - area.top - images_->Height()) / 2, imageIndex_, Enabled());
    canvas.SetHandle(nullptr);
    x += images_->Width() + spacing_;
  }
  win::Font font = MakeFontHandle(CaptionFont(), PixelsPerInch());
  win::SelectObjectScope selected(dc, font.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(colors.headerText));
  RECT text{x, area.top, area.right - spacing_, area.bottom};
  const std::wstring& shown = Caption();
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace cadrelle::widgets

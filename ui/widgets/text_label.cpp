#include "ui/widgets/text_label.h"

#include "support/win/scoped_dc.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

Label::Label() { SetBounds(0, 0, 65, 17); }

unsigned Label::TextFormat() const noexcept {
  unsigned format = DT_EXPANDTABS;
  if (wordWrap_) format |= DT_WORDBREAK;
  if (alignment_ == TextAlign::Right) format |= DT_RIGHT;
  else if (alignment_ == TextAlign::Center) format |= DT_CENTER;
  return format;
}

SIZE Label::MeasureCaption(int width) const {
  return MeasureWidgetText(*this, Caption(), TextFormat(), width);
}

bool Label::Accelerate(wchar_t key) {
  WinWidget* focus = FocusControl();
  if (!focus || !focus->Enabled() || !focus->Showing()) return false;
  const std::wstring& text = Caption();
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {  // "&&" shows one "&"
      ++i;
      continue;
    }
    if (::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(text[i + 1]))) !=
        ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(key))))
      return false;
    focus->SetFocus();
    return true;
  }
  return false;
}

void Label::Paint(TCanvas& canvas) {
  const HDC dc = canvas.Handle();
  RECT area{0, 0, Width(), Height()};
  if (!transparent_) {
    const HBRUSH brush = ::CreateSolidBrush(ColorToRGB(EffectiveColor()));
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
  }
  if (visibleWidth_ > 0 && visibleWidth_ < area.right) area.right = visibleWidth_;
  if (visibleHeight_ > 0 && visibleHeight_ < area.bottom) area.bottom = visibleHeight_;
  std::wstring text = Caption();
  unsigned format = TextFormat();
  if (layout_ != TextLayout::Top) {
    const SIZE measured = MeasureCaption(area.right - area.left);
    const int room = (area.bottom - area.top) - measured.cy;
    area.top += layout_ == TextLayout::Bottom ? room : room / 2;
  }
  if (wordEllipsis_) format |= DT_WORD_ELLIPSIS;
  win::Font font = MakeFontHandle(Font(), PixelsPerInch());
  win::SelectObjectScope selected(dc, font.get());
  ::SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    RECT shifted = area;
    ::OffsetRect(&shifted, 1, 1);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
  } else {
    ::SetTextColor(dc, ColorToRGB(Font().color));
  }
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void Label::SetAlignment(TextAlign value) {
  alignment_ = value;
  Invalidate();
}
void Label::SetLayout(TextLayout value) {
  layout_ = value;
  Invalidate();
}
void Label::SetWordWrap(bool value) {
  wordWrap_ = value;
  Invalidate();
}
void Label::SetWordEllipsis(bool value) {
  wordEllipsis_ = value;
  Invalidate();
}
void Label::SetVisibleWidth(int value) {
  visibleWidth_ = value;
  Invalidate();
}
void Label::SetVisibleHeight(int value) {
  visibleHeight_ = value;
  Invalidate();
}
void Label::SetTransparent(bool value) {
  transparent_ = value;
  Invalidate();
}

}  // namespace cadrelle::widgets

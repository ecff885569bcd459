#include "ui/widgets/bit_button.h"

#include <string>

#include "support/win/scoped_dc.h"

namespace cadrelle::widgets {

BitButton::BitButton() = default;

void BitButton::SetGlyph(win::Bitmap bitmap, int glyphs) {
  glyph_ = std::move(bitmap);
  glyphs_ = glyphs < 1 ? 1 : glyphs;
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

SIZE BitButton::GlyphSize() const {
  BITMAP info{};
  if (!glyph_ || !::GetObjectW(glyph_.get(), sizeof info, &info)) return {0, 0};
  return {info.bmWidth / glyphs_, info.bmHeight};
}

void BitButton::SetLayout(GlyphLayout value) {
  layout_ = value;
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void BitButton::SetSpacing(int value) {
  spacing_ = value;
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

bool BitButton::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
  }
  return Button::ReflectedMessage(message, wParam, lParam, result);
}

void BitButton::Draw(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  RECT area = item.rcItem;
  const bool pressed = item.itemState & ODS_SELECTED;
  const bool enabled = !(item.itemState & ODS_DISABLED);
  ::DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  win::SelectObjectScope font(dc, FontHandle());
  const std::wstring& text = Caption();
  SIZE textSize{};
  if (!text.empty()) ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &textSize);
  const SIZE glyph = GlyphSize();
  const int gap = glyph.cx > 0 && !text.empty() ? spacing_ : 0;
  const bool across = layout_ == GlyphLayout::Left || layout_ == GlyphLayout::Right;
  const int totalW = across ? glyph.cx + gap + textSize.cx : std::max(glyph.cx, textSize.cx);
  const int totalH = across ? std::max(glyph.cy, textSize.cy) : glyph.cy + gap + textSize.cy;
  int x = (area.left + area.right - totalW) / 2 + (pressed ? 1 : 0);
  int y = (area.top + area.bottom - totalH) / 2 + (pressed ? 1 : 0);
  POINT glyphAt{}, textAt{};
  switch (layout_) {
    case GlyphLayout::Left: glyphAt = {x, y + (totalH - glyph.cy) / 2}; textAt = {x + glyph.cx + gap, y + (totalH - textSize.cy) / 2}; break;
    case GlyphLayout::Right: textAt = {x, y + (totalH - textSize.cy) / 2}; glyphAt = {x + textSize.cx + gap, y + (totalH - glyph.cy) / 2}; break;
    case GlyphLayout::Top: glyphAt = {x + (totalW - glyph.cx) / 2, y}; textAt = {x + (totalW - textSize.cx) / 2, y + glyph.cy + gap}; break;
    case GlyphLayout::Bottom: textAt = {x + (totalW - textSize.cx) / 2, y}; glyphAt = {x + (totalW - glyph.cx) / 2, y + textSize.cy + gap}; break;
  }
  if (glyph.cx > 0) {
    win::MemoryDc source(::CreateCompatibleDC(dc));
    win::SelectObjectScope selected(source.get(), glyph_.get());
    const int index = !enabled && glyphs_ > 1 ? 1 : 0;
    // The glyph was filled with the button face: that colour is transparent.
    ::TransparentBlt(dc, glyphAt.x, glyphAt.y, glyph.cx, glyph.cy, source.get(), index * glyph.cx, 0, glyph.cx, glyph.cy,
                     ::GetSysColor(COLOR_BTNFACE));
  }
  if (!text.empty()) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::TextOutW(dc, textAt.x, textAt.y, text.c_str(), static_cast<int>(text.size()));
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus = item.rcItem;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(dc, &focus);
  }
}

}  // namespace cadrelle::widgets

#include "ui/widgets/text_metrics.h"

#include <string>
#include <vector>

#include "support/win/scoped_dc.h"

namespace cadrelle::widgets {

win::Font MakeFontHandle(const FontDescription& font, int ppi) {
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(font.size, ppi, 72);
  lf.lfWeight = (font.style & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.style & fsItalic) ? TRUE : FALSE;
  lf.lfUnderline = (font.style & fsUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (font.style & fsStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  font.name.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return win::Font(::CreateFontIndirectW(&lf));
}

namespace text_metrics {

// The font measured with last: forms measure many texts in one font, and making a font for
// each made building a window of labels and combo boxes several times slower. Main thread.
struct LastFont {
  FontDescription description;
  int ppi = 0;
  win::Font font;
};

HFONT FontFor(const FontDescription& font, int ppi) {
  thread_local LastFont last;
  if (!last.font || last.ppi != ppi || !(last.description == font)) {
    last.font = MakeFontHandle(font, ppi);
    last.description = font;
    last.ppi = ppi;
  }
  return last.font.get();
}

}  // namespace text_metrics

std::shared_ptr<win::Font> SharedFont(const FontDescription& font, int ppi) {
  struct Entry {
    FontDescription description;
    int ppi;
    std::weak_ptr<win::Font> font;
  };
  thread_local std::vector<Entry> fonts;
  for (auto it = fonts.begin(); it != fonts.end();) {
    if (it->font.expired()) {
      it = fonts.erase(it);
      continue;
    }
    if (it->ppi == ppi && it->description == font) return it->font.lock();
    ++it;
  }
  auto made = std::make_shared<win::Font>(MakeFontHandle(font, ppi));
  fonts.push_back({font, ppi, made});
  return made;
}

SIZE MeasureText(const FontDescription& font, int ppi, std::wstring_view text, UINT format, int width) {
  std::wstring measured(text);
  if (measured.empty() || (measured == L"&" && !(format & DT_NOPREFIX))) measured += L' ';
  win::WindowDc screen(nullptr);
  win::SelectObjectScope selected(screen.get(), text_metrics::FontFor(font, ppi));
  RECT area{0, 0, width, 0};
  ::DrawTextW(screen.get(), measured.c_str(), static_cast<int>(measured.size()), &area, format | DT_CALCRECT);
  return {area.right - area.left, area.bottom - area.top};
}

SIZE MeasureWidgetText(const Widget& widget, std::wstring_view text, UINT format, int width) {
  return MeasureText(widget.Font(), widget.PixelsPerInch(), text, format, width);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/text_metrics.h"

#include <string>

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

SIZE MeasureText(const FontDescription& font, int ppi, std::wstring_view text, UINT format, int width) {
  std::wstring measured(text);
  if (measured.empty() || (measured == L"&" && !(format & DT_NOPREFIX))) measured += L' ';
  win::Font handle = MakeFontHandle(font, ppi);
  win::WindowDc screen(nullptr);
  win::SelectObjectScope selected(screen.get(), handle.get());
  RECT area{0, 0, width, 0};
  ::DrawTextW(screen.get(), measured.c_str(), static_cast<int>(measured.size()), &area, format | DT_CALCRECT);
  return {area.right - area.left, area.bottom - area.top};
}

SIZE MeasureWidgetText(const Widget& widget, std::wstring_view text, UINT format, int width) {
  return MeasureText(widget.Font(), widget.PixelsPerInch(), text, format, width);
}

}  // namespace cadrelle::widgets

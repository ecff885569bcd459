#include "support/graphics/font_brush.h"

#include <cstring>

namespace cadrelle {

TFont::TFont() noexcept {
  if (::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont_), &logFont_) == 0) {
    logFont_ = LOGFONTW{};
    logFont_.lfHeight = -11;
    logFont_.lfWeight = FW_NORMAL;
    logFont_.lfCharSet = DEFAULT_CHARSET;
  }
}

bool TFont::AssignHandle(HFONT font) noexcept {
  LOGFONTW lf{};
  if (!font || ::GetObjectW(font, sizeof(lf), &lf) != sizeof(lf)) return false;
  logFont_ = lf;
  return true;
}

void TFont::SetName(std::wstring_view name) noexcept {
  const std::size_t n = name.size() < LF_FACESIZE - 1 ? name.size() : LF_FACESIZE - 1;
  std::memset(logFont_.lfFaceName, 0, sizeof(logFont_.lfFaceName));
  std::memcpy(logFont_.lfFaceName, name.data(), n * sizeof(wchar_t));
}

TFontStyles TFont::Style() const noexcept {
  TFontStyles s = 0;
  if (logFont_.lfWeight >= FW_BOLD) s |= fsBold;
  if (logFont_.lfItalic) s |= fsItalic;
  if (logFont_.lfUnderline) s |= fsUnderline;
  if (logFont_.lfStrikeOut) s |= fsStrikeOut;
  return s;
}

void TFont::SetStyle(TFontStyles style) noexcept {
  logFont_.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
  logFont_.lfItalic = (style & fsItalic) ? 1 : 0;
  logFont_.lfUnderline = (style & fsUnderline) ? 1 : 0;
  logFont_.lfStrikeOut = (style & fsStrikeOut) ? 1 : 0;
}

bool TFont::SameDescription(const TFont& other) const noexcept {
  const LOGFONTW& a = logFont_;
  const LOGFONTW& b = other.logFont_;
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace cadrelle

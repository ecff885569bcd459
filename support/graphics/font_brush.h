#pragma once
// The font and the brush of a canvas, kept as descriptions: changing one never touches a GDI
// object, and the canvas makes (and selects) the object when it next hands out its DC.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/graphics/colors.h"

namespace cadrelle {

using TFontStyles = std::uint32_t;
inline constexpr TFontStyles fsBold = 0x1;
inline constexpr TFontStyles fsItalic = 0x2;
inline constexpr TFontStyles fsUnderline = 0x4;
inline constexpr TFontStyles fsStrikeOut = 0x8;

class TFont {
 public:
  // The system's default GUI font, in clWindowText.
  TFont() noexcept;

  const LOGFONTW& LogFont() const noexcept { return logFont_; }
  void SetLogFont(const LOGFONTW& logFont) noexcept { logFont_ = logFont; }
  // Takes the description of an existing font (the handle stays the caller's); false when
  // the handle is no font.
  bool AssignHandle(HFONT font) noexcept;

  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color) noexcept { color_ = color; }
  int Height() const noexcept { return logFont_.lfHeight; }
  void SetHeight(int height) noexcept { logFont_.lfHeight = height; }
  std::wstring Name() const { return logFont_.lfFaceName; }
  void SetName(std::wstring_view name) noexcept;
  TFontStyles Style() const noexcept;
  void SetStyle(TFontStyles style) noexcept;

  bool SameDescription(const TFont& other) const noexcept;

 private:
  LOGFONTW logFont_{};
  TColor color_ = clWindowText;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush {
 public:
  TColor Color() const noexcept { return color_; }
  // A colour also makes a clear brush solid again.
  void SetColor(TColor color) noexcept {
    color_ = color;
    if (style_ == TBrushStyle::bsClear) style_ = TBrushStyle::bsSolid;
  }
  TBrushStyle Style() const noexcept { return style_; }
  void SetStyle(TBrushStyle style) noexcept { style_ = style; }
  // A pattern (8 by 8 bitmap) instead of the colour; the bitmap stays the caller's and must
  // live while the brush uses it. nullptr returns to the colour.
  HBITMAP Pattern() const noexcept { return pattern_; }
  void SetPattern(HBITMAP pattern) noexcept { pattern_ = pattern; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  HBITMAP pattern_ = nullptr;
};

}  // namespace cadrelle

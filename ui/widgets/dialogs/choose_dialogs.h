#pragma once
// The system's colour and font dialogs owned by a given window, centred on it when they open.
#include <windows.h>
#include <commdlg.h>

#include <array>

#include "support/graphics/colors.h"
#include "support/graphics/font_brush.h"

namespace cadrelle::widgets {

class TColorDialogEx {
 public:
  explicit TColorDialogEx(HWND ownerWindow) noexcept : ownerWindow_(ownerWindow) {}
  TColor color = clBlack;
  std::array<COLORREF, 16> customColors{};
  DWORD options = CC_RGBINIT;
  // True when a colour was chosen (color holds it).
  bool Execute();

 private:
  HWND ownerWindow_;
};

class TFontDialogEx {
 public:
  explicit TFontDialogEx(HWND ownerWindow) noexcept : ownerWindow_(ownerWindow) {}
  TFont font;
  DWORD options = CF_SCREENFONTS | CF_EFFECTS;
  // True when a font was chosen (font holds it).
  bool Execute();

 private:
  HWND ownerWindow_;
};

}  // namespace cadrelle::widgets

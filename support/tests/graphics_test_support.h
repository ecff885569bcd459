#pragma once
// Pixel helpers of the canvas and image-list tests: bitmaps filled with a colour, and images
// of a list named by the colour of their centre.
#include <windows.h>

#include <memory>
#include <string>

#include "support/graphics/bitmap.h"
#include "support/graphics/image_list.h"

namespace cadrelle::test {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 160, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kMagenta = RGB(255, 0, 255);
inline constexpr COLORREF kNavy = RGB(0, 0, 128);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

inline std::unique_ptr<TBitmap> FilledBitmap(int width, int height, COLORREF color,
                                             TBitmapHandleType type = TBitmapHandleType::bmDIB) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetHandleType(type);
  bitmap->SetSize(width, height);
  bitmap->Canvas().Brush().SetColor(static_cast<TColor>(color));
  bitmap->Canvas().FillRect(RECT{0, 0, width, height});
  return bitmap;
}

// A 16 by 16 image of one colour inside a two-pixel frame of another.
inline std::unique_ptr<TBitmap> FramedBitmap(COLORREF inner, COLORREF frame) {
  auto bitmap = FilledBitmap(16, 16, frame);
  bitmap->Canvas().Brush().SetColor(static_cast<TColor>(inner));
  bitmap->Canvas().FillRect(RECT{2, 2, 14, 14});
  return bitmap;
}

inline COLORREF PixelOf(TBitmap& bitmap, int x, int y) { return bitmap.Canvas().Pixel(x, y) & 0xFFFFFF; }

// The image drawn on white (GetBitmap), read at one pixel.
inline COLORREF ImagePixel(TCustomImageList& list, int index, int x, int y) {
  TBitmap bitmap;
  bitmap.SetHandleType(TBitmapHandleType::bmDIB);
  list.GetBitmap(index, bitmap);
  return PixelOf(bitmap, x, y);
}

inline char ColorLetter(COLORREF color) {
  switch (color) {
    case kRed: return 'R';
    case kGreen: return 'G';
    case kBlue: return 'B';
    case kYellow: return 'Y';
    case kMagenta: return 'M';
    case kWhite: return 'W';
    case kBlack: return 'K';
    default: return '?';
  }
}

// The images in order, each as the letter of its centre colour.
inline std::string Letters(TCustomImageList& list) {
  std::string letters;
  for (int i = 0; i < list.Count(); ++i) letters += ColorLetter(ImagePixel(list, i, 8, 8));
  return letters;
}

}  // namespace cadrelle::test

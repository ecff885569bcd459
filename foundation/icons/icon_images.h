#pragma once
// Icons made from bitmaps, image lists sized for the screen, and the colour conversions of
// icons. Every routine returns a new icon (or image list) that the caller destroys; the icons
// and bitmaps given to them are left as they are.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace cadrelle {

// 32-bit pixels of a bitmap, top row first, as 0xAARRGGBB.
struct Pixels32 {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// ILC_COLOR32 when the screen has more than 8 bits a pixel, else device-dependent colour.
HIMAGELIST CreateScreenImageList(int width, int height, int count, bool mirror, bool mask);

// The bitmap cut into cells of width x height (0: the bitmap's own, written back) in a
// temporary image list; the icon of cell `index` (-1: the first). Null without a bitmap or
// when the image list refuses it.
HICON IconFromBitmapHandle(HBITMAP colour, HBITMAP mask, int& width, int index, int& height);

// CLR_NONE as the transparent colour takes the bottom-left pixel's.
inline constexpr COLORREF kBottomLeftTransparent = CLR_NONE;

// A monochrome bitmap gets a mask from the transparent colour (its colour 0 painted in the
// button-text colour); a 32-bit one keeps its alpha; any other becomes 32-bit with the
// transparent colour's pixels clear and the rest opaque.
HICON CreateIconFromBitmap(HBITMAP bitmap, int& width, int& height, int index, COLORREF transparent);

// An icon of the pixels' colours (alpha ignored), clear where the colour is `transparent`,
// opaque elsewhere.
HICON IconFromColourKey(const Pixels32& pixels, COLORREF transparent);

// Copies with every visible pixel passed through one rule: 255 minus each channel, or the
// luminance grey (0.2126 R + 0.7152 G + 0.0722 B, halves to even). Alpha and mask are kept.
HICON InvertIconColors(HICON icon);
HICON GrayscaleIcon(HICON icon);

// The header of a top-down 32-bit DIB of that size.
BITMAPINFO TopDown32(int width, int height);
bool ReadPixels32(HBITMAP bitmap, Pixels32& pixels);
// A top-down 32-bit DIB section holding the pixels; null on failure.
HBITMAP CreateDib32(const Pixels32& pixels);
// The pixels of an icon drawn with DI_NORMAL over an opaque background of its own size (or of
// the size given); the RGB values are what a screen would show.
bool DrawIconPixels(HICON icon, COLORREF background, Pixels32& pixels, int width = 0, int height = 0);
// Width and height of an icon; {0, 0} when it is none.
SIZE IconSize(HICON icon);

}  // namespace cadrelle

#pragma once
// A bitmap that owns its HBITMAP and offers a canvas on it. Three kinds: screen-compatible
// (device-dependent), monochrome (device-dependent, one bit per pixel) and a 32-bit DIB
// section. Handle() takes the bitmap out of its canvas' DC first, so the handle can be
// selected elsewhere (an image list, another DC); the canvas selects it again on its next use.
#include <windows.h>

#include <memory>

#include "support/graphics/canvas.h"
#include "support/graphics/colors.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

enum class TBitmapHandleType { bmDIB, bmDDB };

class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap();

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  bool Empty() const noexcept { return !bitmap_; }

  // A new bitmap of the current kind, filled white; the same size changes nothing. A size of
  // 0 (or less) in either direction leaves the bitmap empty.
  void SetSize(int width, int height);
  bool Monochrome() const noexcept { return monochrome_; }
  void SetMonochrome(bool on);
  TBitmapHandleType HandleType() const noexcept { return handleType_; }
  void SetHandleType(TBitmapHandleType type);

  HBITMAP Handle();
  // Takes the handle over (its size and kind are read from it); false and empty when it is no
  // bitmap.
  bool SetHandle(HBITMAP bitmap);
  // Gives the handle up; the bitmap becomes empty.
  HBITMAP ReleaseHandle();

  TCanvas& Canvas();

  // A copy of the other bitmap's pixels, kind and transparency.
  void Assign(TBitmap& source);

  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool on) noexcept { transparent_ = on; }
  // clDefault (the default) takes the colour of the bottom-left pixel.
  TColor TransparentColor() const noexcept { return transparentColor_; }
  void SetTransparentColor(TColor color) noexcept { transparentColor_ = color; }
  // The transparent colour as it stands in the bitmap's pixels.
  COLORREF TransparentRgb();

 private:
  class BitmapCanvas;

  void Replace(HBITMAP bitmap, int width, int height, bool monochrome, TBitmapHandleType type);
  void Recreate(int width, int height);

  win::Bitmap bitmap_;
  int width_ = 0;
  int height_ = 0;
  bool monochrome_ = false;
  TBitmapHandleType handleType_ = TBitmapHandleType::bmDDB;
  bool transparent_ = false;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<BitmapCanvas> canvas_;
};

// A new device-dependent bitmap of the screen's format, or monochrome, or a 32-bit top-down
// DIB section; nullptr when the size is not positive or GDI refuses.
HBITMAP CreateBitmapOfKind(int width, int height, bool monochrome, TBitmapHandleType type);

}  // namespace cadrelle

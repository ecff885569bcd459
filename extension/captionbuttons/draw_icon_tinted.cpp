#include "extension/captionbuttons/draw_icon_tinted.h"

#include <algorithm>

#include "extension/captionbuttons/icon_manager_pool.h"
#include "support/gdiplus/gdiplus.h"

namespace cadrelle::hook {
namespace {

class GdiplusUse {
 public:
  explicit GdiplusUse(TIconManagerPool& pool) noexcept : pool_(pool), acquired_(pool.AcquireGdiPlus()) {}
  ~GdiplusUse() {
    if (acquired_) pool_.ReleaseGdiPlus();
  }
  GdiplusUse(const GdiplusUse&) = delete;
  GdiplusUse& operator=(const GdiplusUse&) = delete;
  bool acquired() const noexcept { return acquired_; }

 private:
  TIconManagerPool& pool_;
  bool acquired_;
};

// Neither fully transparent nor fully opaque.
std::uint32_t ClampAlpha(std::uint32_t color) {
  const std::uint32_t alpha = std::clamp<std::uint32_t>(color >> 24, 1, 254);
  return (alpha << 24) | (color & 0x00FFFFFF);
}

bool Draw(HDC dc, const RECT& rect, HICON icon, SIZE sourceSize, SIZE destSize, std::uint32_t backgroundColor,
          std::uint32_t tintColor) {
  using namespace gdiplus;
  if (sourceSize.cx <= 0 || sourceSize.cy <= 0) return false;
  const RefPtr<IBitmap> bitmap = NewBitmap(sourceSize.cx, sourceSize.cy, kPixelFormat32bppARGB);
  if (!bitmap) return false;
  {
    const RefPtr<IGraphics> canvas = NewGraphicsFromImage(bitmap.get());
    if (!canvas) return false;
    const HDC bitmapDc = canvas->GetHDC();
    if (!bitmapDc) return false;
    ::DrawIconEx(bitmapDc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    canvas->ReleaseHDC(bitmapDc);
  }
  const RefPtr<IImageAttributes> attributes = NewImageAttributes();
  if (!attributes) return false;
  ColorMatrix matrix{};
  matrix.m[0][0] = static_cast<float>((tintColor >> 16) & 0xFF) / 255.0f;
  matrix.m[1][1] = static_cast<float>((tintColor >> 8) & 0xFF) / 255.0f;
  matrix.m[2][2] = static_cast<float>(tintColor & 0xFF) / 255.0f;
  matrix.m[3][3] = 1.0f;
  matrix.m[4][4] = 1.0f;
  if (attributes->SetColorMatrix(matrix) != Ok) return false;

  const RefPtr<IGraphics> target = NewGraphicsFromDC(dc);
  if (!target) return false;
  const RefPtr<ISolidBrush> brush = NewSolidBrush(TGpColor{ClampAlpha(backgroundColor)});
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (brush) target->FillRectangle(brush.get(), TRectI{rect.left, rect.top, width, height});
  TRectI dest{rect.left, rect.top, destSize.cx, destSize.cy};
  if (width > destSize.cx) dest.X += (width - destSize.cx) / 2;
  if (height > destSize.cy) dest.Y += (height - destSize.cy) / 2;
  return target->DrawImage(bitmap.get(), dest, 0, 0, sourceSize.cx, sourceSize.cy, UnitPixel, attributes.get()) == Ok;
}

}  // namespace

bool DrawIconTinted(TIconManagerPool& pool, HDC dc, const RECT& rect, HICON icon, SIZE sourceSize, SIZE destSize,
                    std::uint32_t backgroundColor, std::uint32_t tintColor) {
  const GdiplusUse use(pool);
  if (!use.acquired() || !dc || !icon) return false;
  // Every GDI+ object above is made and dropped while the drawing counts.
  return Draw(dc, rect, icon, sourceSize, destSize, backgroundColor, tintColor);
}

}  // namespace cadrelle::hook

#pragma once
// Raster images: pixels, locking, area copies and conversion to a GDI bitmap or an icon.
#include "support/gdiplus/gdiplus_image.h"
#include "support/win/unique_handle.h"

namespace cadrelle::gdiplus {

class IGraphics;

class IBitmap : public virtual IImage {
 public:
  using IImage::Clone;
  virtual Status GetPixel(INT x, INT y, TGpColor& color) noexcept = 0;
  virtual Status SetPixel(INT x, INT y, TGpColor color) noexcept = 0;
  // A new bitmap of the area, or none on failure.
  virtual RefPtr<IBitmap> Clone(const TRectI& rect, PixelFormat format) noexcept = 0;
  virtual RefPtr<IBitmap> Clone(INT x, INT y, INT width, INT height, PixelFormat format) noexcept = 0;
  virtual RefPtr<IBitmap> Clone(const TRectF& rect, PixelFormat format) noexcept = 0;
  virtual RefPtr<IBitmap> Clone(float x, float y, float width, float height, PixelFormat format) noexcept = 0;
  virtual Status LockBits(const TRectI& rect, UINT flags, PixelFormat format, BitmapData& data) noexcept = 0;
  virtual Status UnlockBits(BitmapData& data) noexcept = 0;
  virtual Status SetResolution(float x, float y) noexcept = 0;
  // A 32-bit icon with the bitmap's pixels and alpha, owned by the caller; none on failure.
  virtual win::Icon CreateHICON() noexcept = 0;
};

class TBitmap : public TImage, public virtual IBitmap {
 public:
  using TImage::Clone;
  // Wraps a native bitmap (counted in the handle list).
  explicit TBitmap(NativeHandle handle) noexcept : TImage(handle) {}
  TBitmap(const wchar_t* fileName, bool icm) noexcept;
  TBitmap(IStream* stream, bool icm) noexcept;
  // Pixels owned by GDI+.
  TBitmap(INT width, INT height, PixelFormat format) noexcept;
  // Compatible with a graphics object; none is passed on as none.
  TBitmap(INT width, INT height, IGraphics* target) noexcept;
  // Over caller-owned pixels, which must outlive the bitmap.
  TBitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) noexcept;
  TBitmap(const BITMAPINFO* info, void* bits) noexcept;
  TBitmap(HBITMAP bitmap, HPALETTE palette) noexcept;
  explicit TBitmap(HICON icon) noexcept;
  TBitmap(HINSTANCE module, const wchar_t* resourceName) noexcept;

  Status GetPixel(INT x, INT y, TGpColor& color) noexcept override;
  Status SetPixel(INT x, INT y, TGpColor color) noexcept override;
  RefPtr<IBitmap> Clone(const TRectI& rect, PixelFormat format) noexcept override;
  RefPtr<IBitmap> Clone(INT x, INT y, INT width, INT height, PixelFormat format) noexcept override;
  RefPtr<IBitmap> Clone(const TRectF& rect, PixelFormat format) noexcept override;
  RefPtr<IBitmap> Clone(float x, float y, float width, float height, PixelFormat format) noexcept override;
  Status LockBits(const TRectI& rect, UINT flags, PixelFormat format, BitmapData& data) noexcept override;
  Status UnlockBits(BitmapData& data) noexcept override;
  Status SetResolution(float x, float y) noexcept override;
  win::Icon CreateHICON() noexcept override;

  // A top-down 32-bit DIB section holding the bitmap's ARGB pixels (alpha not premultiplied);
  // none on failure.
  win::Bitmap CreateHBITMAP() noexcept;

 private:
  GpBitmap* NativeBitmap() const noexcept { return static_cast<GpBitmap*>(FHandle); }
  RefPtr<IBitmap> WrapClone(GpBitmap* clone) noexcept;
};

}  // namespace cadrelle::gdiplus

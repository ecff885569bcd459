#pragma once
// A GDI+ drawing surface over a device context, a window or an image.
#include "support/gdiplus/gdiplus_base.h"

namespace cadrelle::gdiplus {

class IImage;
class IImageAttributes;
class IBrush;

// Only types the argument of DrawCachedBitmap; the wrapper has no class for it.
class ICachedBitmap : public virtual IGdiplusBase {};

class IGraphics : public virtual IGdiplusBase {
 public:
  // The getters answer the mode read, or -1 (the Invalid value) when nothing was read.
  virtual InterpolationMode GetInterpolationMode() noexcept = 0;
  // Never reports a failure: a mode GDI+ rejects leaves the status Ok.
  virtual Status SetInterpolationMode(InterpolationMode mode) noexcept = 0;
  virtual SmoothingMode GetSmoothingMode() noexcept = 0;
  virtual Status SetSmoothingMode(SmoothingMode mode) noexcept = 0;
  virtual PixelOffsetMode GetPixelOffsetMode() noexcept = 0;
  virtual Status SetPixelOffsetMode(PixelOffsetMode mode) noexcept = 0;
  virtual CompositingMode GetCompositingMode() noexcept = 0;
  virtual Status SetCompositingMode(CompositingMode mode) noexcept = 0;
  // The surface's device context, nil on failure; give it back with ReleaseHDC.
  virtual HDC GetHDC() noexcept = 0;
  virtual Status ReleaseHDC(HDC dc) noexcept = 0;
  virtual Status SetRenderingOrigin(INT x, INT y) noexcept = 0;
  virtual Status GetRenderingOrigin(INT& x, INT& y) noexcept = 0;
  virtual Status DrawCachedBitmap(ICachedBitmap* bitmap, INT x, INT y) noexcept = 0;

  // An absent image is passed on as none (GDI+ then reports InvalidParameter).
  virtual Status DrawImage(IImage* image, const TPointF& point) noexcept = 0;
  virtual Status DrawImage(IImage* image, float x, float y) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TRectF& rect) noexcept = 0;
  virtual Status DrawImage(IImage* image, float x, float y, float width, float height) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TPointI& point) noexcept = 0;
  virtual Status DrawImage(IImage* image, INT x, INT y) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TRectI& rect) noexcept = 0;
  virtual Status DrawImage(IImage* image, INT x, INT y, INT width, INT height) noexcept = 0;
  // Onto a parallelogram: three destination points.
  virtual Status DrawImage(IImage* image, const TPointF* points, INT count) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TPointI* points, INT count) noexcept = 0;
  // A source rectangle at (x, y).
  virtual Status DrawImage(IImage* image, float x, float y, float srcX, float srcY, float srcWidth,
                           float srcHeight, Unit_ srcUnit) noexcept = 0;
  virtual Status DrawImage(IImage* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit_ srcUnit) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TRectF& dest, float srcX, float srcY, float srcWidth,
                           float srcHeight, Unit_ srcUnit, IImageAttributes* attributes = nullptr,
                           DrawImageAbort callback = nullptr, void* callbackData = nullptr) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TPointF* points, INT count, float srcX, float srcY,
                           float srcWidth, float srcHeight, Unit_ srcUnit, IImageAttributes* attributes = nullptr,
                           DrawImageAbort callback = nullptr, void* callbackData = nullptr) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TRectI& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit_ srcUnit, IImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                           void* callbackData = nullptr) noexcept = 0;
  virtual Status DrawImage(IImage* image, const TPointI* points, INT count, INT srcX, INT srcY, INT srcWidth,
                           INT srcHeight, Unit_ srcUnit, IImageAttributes* attributes = nullptr,
                           DrawImageAbort callback = nullptr, void* callbackData = nullptr) noexcept = 0;

  virtual Status SetClipRect(const TRectI& rect, CombineMode mode = CombineModeReplace) noexcept = 0;
  virtual Status ResetClip() noexcept = 0;
  virtual Status Clear(TGpColor color) noexcept = 0;
  // The brush is required (none is reported as InvalidParameter without a call).
  virtual Status FillRectangle(IBrush* brush, const TRectI& rect) noexcept = 0;
};

class TGraphics : public TGdiplusBase, public virtual IGraphics {
 public:
  // Wraps a native graphics object (counted in the handle list).
  explicit TGraphics(NativeHandle handle) noexcept : TGdiplusBase(handle) {}
  explicit TGraphics(HDC dc) noexcept;
  TGraphics(HDC dc, HANDLE device) noexcept;
  TGraphics(HWND window, bool icm) noexcept;
  // The image's drawing surface; nothing for an absent image.
  explicit TGraphics(IImage* image) noexcept;
  ~TGraphics() override { SetNativeHandle(nullptr); }

  InterpolationMode GetInterpolationMode() noexcept override;
  Status SetInterpolationMode(InterpolationMode mode) noexcept override;
  SmoothingMode GetSmoothingMode() noexcept override;
  Status SetSmoothingMode(SmoothingMode mode) noexcept override;
  PixelOffsetMode GetPixelOffsetMode() noexcept override;
  Status SetPixelOffsetMode(PixelOffsetMode mode) noexcept override;
  CompositingMode GetCompositingMode() noexcept override;
  Status SetCompositingMode(CompositingMode mode) noexcept override;
  HDC GetHDC() noexcept override;
  Status ReleaseHDC(HDC dc) noexcept override;
  Status SetRenderingOrigin(INT x, INT y) noexcept override;
  Status GetRenderingOrigin(INT& x, INT& y) noexcept override;
  Status DrawCachedBitmap(ICachedBitmap* bitmap, INT x, INT y) noexcept override;

  Status DrawImage(IImage* image, const TPointF& point) noexcept override;
  Status DrawImage(IImage* image, float x, float y) noexcept override;
  Status DrawImage(IImage* image, const TRectF& rect) noexcept override;
  Status DrawImage(IImage* image, float x, float y, float width, float height) noexcept override;
  Status DrawImage(IImage* image, const TPointI& point) noexcept override;
  Status DrawImage(IImage* image, INT x, INT y) noexcept override;
  Status DrawImage(IImage* image, const TRectI& rect) noexcept override;
  Status DrawImage(IImage* image, INT x, INT y, INT width, INT height) noexcept override;
  Status DrawImage(IImage* image, const TPointF* points, INT count) noexcept override;
  Status DrawImage(IImage* image, const TPointI* points, INT count) noexcept override;
  Status DrawImage(IImage* image, float x, float y, float srcX, float srcY, float srcWidth, float srcHeight,
                   Unit_ srcUnit) noexcept override;
  Status DrawImage(IImage* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                   Unit_ srcUnit) noexcept override;
  Status DrawImage(IImage* image, const TRectF& dest, float srcX, float srcY, float srcWidth, float srcHeight,
                   Unit_ srcUnit, IImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                   void* callbackData = nullptr) noexcept override;
  Status DrawImage(IImage* image, const TPointF* points, INT count, float srcX, float srcY, float srcWidth,
                   float srcHeight, Unit_ srcUnit, IImageAttributes* attributes = nullptr,
                   DrawImageAbort callback = nullptr, void* callbackData = nullptr) noexcept override;
  Status DrawImage(IImage* image, const TRectI& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                   Unit_ srcUnit, IImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                   void* callbackData = nullptr) noexcept override;
  Status DrawImage(IImage* image, const TPointI* points, INT count, INT srcX, INT srcY, INT srcWidth,
                   INT srcHeight, Unit_ srcUnit, IImageAttributes* attributes = nullptr,
                   DrawImageAbort callback = nullptr, void* callbackData = nullptr) noexcept override;

  Status SetClipRect(const TRectI& rect, CombineMode mode = CombineModeReplace) noexcept override;
  Status ResetClip() noexcept override;
  Status Clear(TGpColor color) noexcept override;
  Status FillRectangle(IBrush* brush, const TRectI& rect) noexcept override;

 protected:
  void DisposeHandle(NativeHandle handle) noexcept override;

 private:
  GpGraphics* Native() const noexcept { return static_cast<GpGraphics*>(FHandle); }
};

}  // namespace cadrelle::gdiplus

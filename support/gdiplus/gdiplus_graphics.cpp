#include "support/gdiplus/gdiplus_graphics.h"

#include "support/gdiplus/gdiplus_api.h"
#include "support/gdiplus/gdiplus_attributes.h"
#include "support/gdiplus/gdiplus_brush.h"
#include "support/gdiplus/gdiplus_image.h"

namespace cadrelle::gdiplus {
namespace {

GpImage* ImageOf(IImage* image) noexcept { return NativeOf<GpImage>(image); }
const GpImageAttributes* AttributesOf(IImageAttributes* attributes) noexcept {
  return NativeOf<GpImageAttributes>(attributes);
}

}  // namespace

TGraphics::TGraphics(HDC dc) noexcept {
  GpGraphics* g = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateFromHDC, dc, &g));
  SetNativeHandle(g);
}

TGraphics::TGraphics(HDC dc, HANDLE device) noexcept {
  GpGraphics* g = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateFromHDC2, dc, device, &g));
  SetNativeHandle(g);
}

TGraphics::TGraphics(HWND window, bool icm) noexcept {
  GpGraphics* g = nullptr;
  SetStatus(icm ? CallGdiplus(&GdiplusFlatApi::GdipCreateFromHWNDICM, window, &g)
                : CallGdiplus(&GdiplusFlatApi::GdipCreateFromHWND, window, &g));
  SetNativeHandle(g);
}

TGraphics::TGraphics(IImage* image) noexcept {
  if (!image) return;
  GpGraphics* g = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageGraphicsContext, ImageOf(image), &g));
  SetNativeHandle(g);
}

void TGraphics::DisposeHandle(NativeHandle handle) noexcept {
  CallGdiplus(&GdiplusFlatApi::GdipDeleteGraphics, static_cast<GpGraphics*>(handle));
}

InterpolationMode TGraphics::GetInterpolationMode() noexcept {
  InterpolationMode mode = InterpolationModeInvalid;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetInterpolationMode, Native(), &mode));
  return mode;
}

Status TGraphics::SetInterpolationMode(InterpolationMode mode) noexcept {
  // A mode the system does not know is no reason to stop drawing: the old mode stays.
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetInterpolationMode, Native(), mode));
  return SetStatus(Ok);
}

SmoothingMode TGraphics::GetSmoothingMode() noexcept {
  SmoothingMode mode = SmoothingModeInvalid;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetSmoothingMode, Native(), &mode));
  return mode;
}

Status TGraphics::SetSmoothingMode(SmoothingMode mode) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetSmoothingMode, Native(), mode));
}

PixelOffsetMode TGraphics::GetPixelOffsetMode() noexcept {
  PixelOffsetMode mode = PixelOffsetModeInvalid;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPixelOffsetMode, Native(), &mode));
  return mode;
}

Status TGraphics::SetPixelOffsetMode(PixelOffsetMode mode) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetPixelOffsetMode, Native(), mode));
}

CompositingMode TGraphics::GetCompositingMode() noexcept {
  CompositingMode mode = CompositingModeSourceOver;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetCompositingMode, Native(), &mode));
  return mode;
}

Status TGraphics::SetCompositingMode(CompositingMode mode) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetCompositingMode, Native(), mode));
}

HDC TGraphics::GetHDC() noexcept {
  HDC dc = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetDC, Native(), &dc));
  return dc;
}

Status TGraphics::ReleaseHDC(HDC dc) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipReleaseDC, Native(), dc));
}

Status TGraphics::SetRenderingOrigin(INT x, INT y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetRenderingOrigin, Native(), x, y));
}

Status TGraphics::GetRenderingOrigin(INT& x, INT& y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetRenderingOrigin, Native(), &x, &y));
}

Status TGraphics::DrawCachedBitmap(ICachedBitmap* bitmap, INT x, INT y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawCachedBitmap, Native(),
                               NativeOf<GpCachedBitmap>(bitmap), x, y));
}

Status TGraphics::DrawImage(IImage* image, const TPointF& point) noexcept {
  return DrawImage(image, point.X, point.Y);
}

Status TGraphics::DrawImage(IImage* image, float x, float y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImage, Native(), ImageOf(image), x, y));
}

Status TGraphics::DrawImage(IImage* image, const TRectF& rect) noexcept {
  return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

Status TGraphics::DrawImage(IImage* image, float x, float y, float width, float height) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImageRect, Native(), ImageOf(image), x, y, width, height));
}

Status TGraphics::DrawImage(IImage* image, const TPointI& point) noexcept {
  return DrawImage(image, point.X, point.Y);
}

Status TGraphics::DrawImage(IImage* image, INT x, INT y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImageI, Native(), ImageOf(image), x, y));
}

Status TGraphics::DrawImage(IImage* image, const TRectI& rect) noexcept {
  return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

Status TGraphics::DrawImage(IImage* image, INT x, INT y, INT width, INT height) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImageRectI, Native(), ImageOf(image), x, y, width, height));
}

Status TGraphics::DrawImage(IImage* image, const TPointF* points, INT count) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePoints, Native(), ImageOf(image), points, count));
}

Status TGraphics::DrawImage(IImage* image, const TPointI* points, INT count) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePointsI, Native(), ImageOf(image), points, count));
}

Status TGraphics::DrawImage(IImage* image, float x, float y, float srcX, float srcY, float srcWidth,
                            float srcHeight, Unit_ srcUnit) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePointRect, Native(), ImageOf(image), x, y, srcX, srcY,
                               srcWidth, srcHeight, srcUnit));
}

Status TGraphics::DrawImage(IImage* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                            Unit_ srcUnit) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePointRectI, Native(), ImageOf(image), x, y, srcX, srcY,
                               srcWidth, srcHeight, srcUnit));
}

Status TGraphics::DrawImage(IImage* image, const TRectF& dest, float srcX, float srcY, float srcWidth,
                            float srcHeight, Unit_ srcUnit, IImageAttributes* attributes, DrawImageAbort callback,
                            void* callbackData) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImageRectRect, Native(), ImageOf(image), dest.X, dest.Y,
                               dest.Width, dest.Height, srcX, srcY, srcWidth, srcHeight, srcUnit,
                               AttributesOf(attributes), callback, callbackData));
}

Status TGraphics::DrawImage(IImage* image, const TPointF* points, INT count, float srcX, float srcY,
                            float srcWidth, float srcHeight, Unit_ srcUnit, IImageAttributes* attributes,
                            DrawImageAbort callback, void* callbackData) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePointsRect, Native(), ImageOf(image), points, count,
                               srcX, srcY, srcWidth, srcHeight, srcUnit, AttributesOf(attributes), callback,
                               callbackData));
}

Status TGraphics::DrawImage(IImage* image, const TRectI& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                            Unit_ srcUnit, IImageAttributes* attributes, DrawImageAbort callback,
                            void* callbackData) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImageRectRectI, Native(), ImageOf(image), dest.X, dest.Y,
                               dest.Width, dest.Height, srcX, srcY, srcWidth, srcHeight, srcUnit,
                               AttributesOf(attributes), callback, callbackData));
}

Status TGraphics::DrawImage(IImage* image, const TPointI* points, INT count, INT srcX, INT srcY, INT srcWidth,
                            INT srcHeight, Unit_ srcUnit, IImageAttributes* attributes, DrawImageAbort callback,
                            void* callbackData) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipDrawImagePointsRectI, Native(), ImageOf(image), points, count,
                               srcX, srcY, srcWidth, srcHeight, srcUnit, AttributesOf(attributes), callback,
                               callbackData));
}

Status TGraphics::SetClipRect(const TRectI& rect, CombineMode mode) noexcept {
  return SetStatus(
      CallGdiplus(&GdiplusFlatApi::GdipSetClipRectI, Native(), rect.X, rect.Y, rect.Width, rect.Height, mode));
}

Status TGraphics::ResetClip() noexcept { return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipResetClip, Native())); }

Status TGraphics::Clear(TGpColor color) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGraphicsClear, Native(), color.C));
}

Status TGraphics::FillRectangle(IBrush* brush, const TRectI& rect) noexcept {
  if (!brush) return SetStatus(InvalidParameter);
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipFillRectangleI, Native(), NativeOf<GpBrush>(brush), rect.X,
                               rect.Y, rect.Width, rect.Height));
}

}  // namespace cadrelle::gdiplus

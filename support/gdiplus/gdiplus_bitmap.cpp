#include "support/gdiplus/gdiplus_bitmap.h"

#include <cstring>

#include "support/gdiplus/gdiplus_api.h"
#include "support/gdiplus/gdiplus_graphics.h"

namespace cadrelle::gdiplus {

TBitmap::TBitmap(const wchar_t* fileName, bool icm) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(icm ? CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromFileICM, fileName, &b)
                : CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromFile, fileName, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(IStream* stream, bool icm) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(icm ? CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromStreamICM, stream, &b)
                : CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromStream, stream, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(INT width, INT height, PixelFormat format) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromScan0, width, height, 0, format, nullptr, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(INT width, INT height, IGraphics* target) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromGraphics, width, height, NativeOf<GpGraphics>(target), &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromScan0, width, height, stride, format, scan0, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(const BITMAPINFO* info, void* bits) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromGdiDib, info, bits, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(HBITMAP bitmap, HPALETTE palette) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromHBITMAP, bitmap, palette, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(HICON icon) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromHICON, icon, &b));
  SetNativeHandle(b);
}

TBitmap::TBitmap(HINSTANCE module, const wchar_t* resourceName) noexcept {
  GpBitmap* b = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateBitmapFromResource, module, resourceName, &b));
  SetNativeHandle(b);
}

Status TBitmap::GetPixel(INT x, INT y, TGpColor& color) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipBitmapGetPixel, NativeBitmap(), x, y, &color.C));
}

Status TBitmap::SetPixel(INT x, INT y, TGpColor color) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipBitmapSetPixel, NativeBitmap(), x, y, color.C));
}

RefPtr<IBitmap> TBitmap::WrapClone(GpBitmap* clone) noexcept {
  if (!clone) return nullptr;
  if (FLastResult == Ok) {
    if (RefPtr<IBitmap> wrapped = NewWrapper<TBitmap>(static_cast<NativeHandle>(clone))) return wrapped;
  }
  CallGdiplus(&GdiplusFlatApi::GdipDisposeImage, reinterpret_cast<GpImage*>(clone));
  return nullptr;
}

RefPtr<IBitmap> TBitmap::Clone(const TRectI& rect, PixelFormat format) noexcept {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

RefPtr<IBitmap> TBitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) noexcept {
  GpBitmap* clone = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCloneBitmapAreaI, x, y, width, height, format, NativeBitmap(), &clone));
  return WrapClone(clone);
}

RefPtr<IBitmap> TBitmap::Clone(const TRectF& rect, PixelFormat format) noexcept {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

RefPtr<IBitmap> TBitmap::Clone(float x, float y, float width, float height, PixelFormat format) noexcept {
  GpBitmap* clone = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCloneBitmapArea, x, y, width, height, format, NativeBitmap(), &clone));
  return WrapClone(clone);
}

Status TBitmap::LockBits(const TRectI& rect, UINT flags, PixelFormat format, BitmapData& data) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipBitmapLockBits, NativeBitmap(), &rect, flags, format, &data));
}

Status TBitmap::UnlockBits(BitmapData& data) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipBitmapUnlockBits, NativeBitmap(), &data));
}

Status TBitmap::SetResolution(float x, float y) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipBitmapSetResolution, NativeBitmap(), x, y));
}

win::Bitmap TBitmap::CreateHBITMAP() noexcept {
  const INT width = static_cast<INT>(GetWidth()), height = static_cast<INT>(GetHeight());
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows, as GDI+ hands them out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::Bitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || !bits) return {};

  BitmapData data{};
  if (LockBits({0, 0, width, height}, ImageLockModeRead, kPixelFormat32bppARGB, data) != Ok) return {};
  // Row by row: GDI+ may hand out a padded or bottom-up (negative) stride.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (INT y = 0; y < height; ++y) {
    std::memcpy(static_cast<BYTE*>(bits) + rowBytes * y,
                static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(data.Stride) * y, rowBytes);
  }
  UnlockBits(data);
  return dib;
}

win::Icon TBitmap::CreateHICON() noexcept {
  win::Bitmap dib = CreateHBITMAP();
  if (!dib) return {};
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = dib.get();
  info.hbmColor = dib.get();
  return win::Icon(::CreateIconIndirect(&info));
}

}  // namespace cadrelle::gdiplus

#pragma once
// The GDI+ wrapper: reference-counted wrappers over the flat GDI+ interface, reporting failures
// by status and never raising. GDI+ must be started (GdiplusSession) while wrappers are made
// and used.
#include "support/gdiplus/gdiplus_api.h"
#include "support/gdiplus/gdiplus_attributes.h"
#include "support/gdiplus/gdiplus_base.h"
#include "support/gdiplus/gdiplus_bitmap.h"
#include "support/gdiplus/gdiplus_brush.h"
#include "support/gdiplus/gdiplus_graphics.h"
#include "support/gdiplus/gdiplus_image.h"
#include "support/gdiplus/gdiplus_types.h"

namespace cadrelle::gdiplus {

// Each answers a new wrapper holding its native object, or none when GDI+ could not make one.
RefPtr<IGraphics> NewGraphicsFromDC(HDC dc) noexcept;
RefPtr<IGraphics> NewGraphicsFromImage(IImage* image) noexcept;
RefPtr<IBitmap> NewBitmap(INT width, INT height, PixelFormat format = kPixelFormat32bppARGB) noexcept;
RefPtr<IImageAttributes> NewImageAttributes() noexcept;
RefPtr<ISolidBrush> NewSolidBrush(TGpColor color) noexcept;
RefPtr<IImage> NewImageFromFile(const wchar_t* fileName) noexcept;

}  // namespace cadrelle::gdiplus

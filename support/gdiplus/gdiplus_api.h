#pragma once
// The flat GDI+ interface, bound at run time on first use: a library loaded into every process
// must not pull gdiplus.dll into processes that never draw with it. A function the system
// lacks (or only stubs out) stays nil and its caller reports NotImplemented.
#include <objidl.h>
#include <windows.h>

#include "support/gdiplus/gdiplus_types.h"
#include "support/os/dynamic_export.h"

namespace cadrelle::gdiplus {

// X(name, parameter list): every flat function the wrappers call; all return a Status.
#define CADRELLE_GDIPLUS_FLAT_FUNCTIONS(X)                                                                     \
  X(GdipCreateFromHDC, (HDC, GpGraphics**))                                                                    \
  X(GdipCreateFromHDC2, (HDC, HANDLE, GpGraphics**))                                                           \
  X(GdipCreateFromHWND, (HWND, GpGraphics**))                                                                  \
  X(GdipCreateFromHWNDICM, (HWND, GpGraphics**))                                                               \
  X(GdipGetImageGraphicsContext, (GpImage*, GpGraphics**))                                                     \
  X(GdipDeleteGraphics, (GpGraphics*))                                                                         \
  X(GdipGetInterpolationMode, (GpGraphics*, InterpolationMode*))                                               \
  X(GdipSetInterpolationMode, (GpGraphics*, InterpolationMode))                                                \
  X(GdipGetSmoothingMode, (GpGraphics*, SmoothingMode*))                                                       \
  X(GdipSetSmoothingMode, (GpGraphics*, SmoothingMode))                                                        \
  X(GdipGetPixelOffsetMode, (GpGraphics*, PixelOffsetMode*))                                                   \
  X(GdipSetPixelOffsetMode, (GpGraphics*, PixelOffsetMode))                                                    \
  X(GdipGetCompositingMode, (GpGraphics*, CompositingMode*))                                                   \
  X(GdipSetCompositingMode, (GpGraphics*, CompositingMode))                                                    \
  X(GdipGetDC, (GpGraphics*, HDC*))                                                                            \
  X(GdipReleaseDC, (GpGraphics*, HDC))                                                                         \
  X(GdipSetRenderingOrigin, (GpGraphics*, INT, INT))                                                           \
  X(GdipGetRenderingOrigin, (GpGraphics*, INT*, INT*))                                                         \
  X(GdipDrawCachedBitmap, (GpGraphics*, GpCachedBitmap*, INT, INT))                                            \
  X(GdipDrawImage, (GpGraphics*, GpImage*, float, float))                                                      \
  X(GdipDrawImageI, (GpGraphics*, GpImage*, INT, INT))                                                         \
  X(GdipDrawImageRect, (GpGraphics*, GpImage*, float, float, float, float))                                    \
  X(GdipDrawImageRectI, (GpGraphics*, GpImage*, INT, INT, INT, INT))                                           \
  X(GdipDrawImagePoints, (GpGraphics*, GpImage*, const TPointF*, INT))                                         \
  X(GdipDrawImagePointsI, (GpGraphics*, GpImage*, const TPointI*, INT))                                        \
  X(GdipDrawImagePointRect, (GpGraphics*, GpImage*, float, float, float, float, float, float, Unit_))          \
  X(GdipDrawImagePointRectI, (GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, Unit_))                     \
  X(GdipDrawImageRectRect, (GpGraphics*, GpImage*, float, float, float, float, float, float, float, float,     \
                            Unit_, const GpImageAttributes*, DrawImageAbort, void*))                           \
  X(GdipDrawImageRectRectI, (GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT, INT, Unit_,             \
                             const GpImageAttributes*, DrawImageAbort, void*))                                 \
  X(GdipDrawImagePointsRect, (GpGraphics*, GpImage*, const TPointF*, INT, float, float, float, float, Unit_,   \
                              const GpImageAttributes*, DrawImageAbort, void*))                                \
  X(GdipDrawImagePointsRectI, (GpGraphics*, GpImage*, const TPointI*, INT, INT, INT, INT, INT, Unit_,          \
                               const GpImageAttributes*, DrawImageAbort, void*))                               \
  X(GdipSetClipRectI, (GpGraphics*, INT, INT, INT, INT, CombineMode))                                          \
  X(GdipResetClip, (GpGraphics*))                                                                              \
  X(GdipGraphicsClear, (GpGraphics*, std::uint32_t))                                                           \
  X(GdipFillRectangleI, (GpGraphics*, GpBrush*, INT, INT, INT, INT))                                           \
  X(GdipDisposeImage, (GpImage*))                                                                              \
  X(GdipGetImageType, (GpImage*, ImageType*))                                                                  \
  X(GdipGetImageBounds, (GpImage*, TRectF*, Unit_*))                                                           \
  X(GdipGetEncoderParameterListSize, (GpImage*, const CLSID*, UINT*))                                          \
  X(GdipGetEncoderParameterList, (GpImage*, const CLSID*, UINT, EncoderParameters*))                           \
  X(GdipGetImageFlags, (GpImage*, UINT*))                                                                      \
  X(GdipImageGetFrameCount, (GpImage*, const GUID*, UINT*))                                                    \
  X(GdipImageGetFrameDimensionsCount, (GpImage*, UINT*))                                                       \
  X(GdipImageGetFrameDimensionsList, (GpImage*, GUID*, UINT))                                                  \
  X(GdipGetImagePixelFormat, (GpImage*, PixelFormat*))                                                         \
  X(GdipGetImagePaletteSize, (GpImage*, INT*))                                                                 \
  X(GdipGetImagePalette, (GpImage*, ColorPalette*, INT))                                                       \
  X(GdipSetImagePalette, (GpImage*, const ColorPalette*))                                                      \
  X(GdipGetImageThumbnail, (GpImage*, UINT, UINT, GpImage**, GetThumbnailImageAbort, void*))                   \
  X(GdipGetImageDimension, (GpImage*, float*, float*))                                                         \
  X(GdipGetPropertyCount, (GpImage*, UINT*))                                                                   \
  X(GdipGetPropertyIdList, (GpImage*, UINT, PROPID*))                                                          \
  X(GdipGetPropertyItemSize, (GpImage*, PROPID, UINT*))                                                        \
  X(GdipGetPropertyItem, (GpImage*, PROPID, UINT, PropertyItem*))                                              \
  X(GdipGetPropertySize, (GpImage*, UINT*, UINT*))                                                             \
  X(GdipGetAllPropertyItems, (GpImage*, UINT, UINT, PropertyItem*))                                            \
  X(GdipSetPropertyItem, (GpImage*, const PropertyItem*))                                                      \
  X(GdipRemovePropertyItem, (GpImage*, PROPID))                                                                \
  X(GdipGetImageRawFormat, (GpImage*, GUID*))                                                                  \
  X(GdipGetImageHorizontalResolution, (GpImage*, float*))                                                      \
  X(GdipGetImageVerticalResolution, (GpImage*, float*))                                                        \
  X(GdipGetImageWidth, (GpImage*, UINT*))                                                                      \
  X(GdipGetImageHeight, (GpImage*, UINT*))                                                                     \
  X(GdipCloneImage, (GpImage*, GpImage**))                                                                     \
  X(GdipImageRotateFlip, (GpImage*, RotateFlipType))                                                           \
  X(GdipSaveImageToFile, (GpImage*, const WCHAR*, const CLSID*, const EncoderParameters*))                     \
  X(GdipSaveImageToStream, (GpImage*, IStream*, const CLSID*, const EncoderParameters*))                       \
  X(GdipSaveAdd, (GpImage*, const EncoderParameters*))                                                         \
  X(GdipSaveAddImage, (GpImage*, GpImage*, const EncoderParameters*))                                          \
  X(GdipImageSelectActiveFrame, (GpImage*, const GUID*, UINT))                                                 \
  X(GdipLoadImageFromFile, (const WCHAR*, GpImage**))                                                          \
  X(GdipLoadImageFromFileICM, (const WCHAR*, GpImage**))                                                       \
  X(GdipLoadImageFromStream, (IStream*, GpImage**))                                                            \
  X(GdipLoadImageFromStreamICM, (IStream*, GpImage**))                                                         \
  X(GdipBitmapGetPixel, (GpBitmap*, INT, INT, std::uint32_t*))                                                 \
  X(GdipBitmapSetPixel, (GpBitmap*, INT, INT, std::uint32_t))                                                  \
  X(GdipCloneBitmapAreaI, (INT, INT, INT, INT, PixelFormat, GpBitmap*, GpBitmap**))                            \
  X(GdipCloneBitmapArea, (float, float, float, float, PixelFormat, GpBitmap*, GpBitmap**))                     \
  X(GdipBitmapLockBits, (GpBitmap*, const TRectI*, UINT, PixelFormat, BitmapData*))                            \
  X(GdipBitmapUnlockBits, (GpBitmap*, BitmapData*))                                                            \
  X(GdipBitmapSetResolution, (GpBitmap*, float, float))                                                        \
  X(GdipCreateBitmapFromFile, (const WCHAR*, GpBitmap**))                                                      \
  X(GdipCreateBitmapFromFileICM, (const WCHAR*, GpBitmap**))                                                   \
  X(GdipCreateBitmapFromStream, (IStream*, GpBitmap**))                                                        \
  X(GdipCreateBitmapFromStreamICM, (IStream*, GpBitmap**))                                                     \
  X(GdipCreateBitmapFromScan0, (INT, INT, INT, PixelFormat, BYTE*, GpBitmap**))                                \
  X(GdipCreateBitmapFromGraphics, (INT, INT, GpGraphics*, GpBitmap**))                                         \
  X(GdipCreateBitmapFromGdiDib, (const BITMAPINFO*, void*, GpBitmap**))                                        \
  X(GdipCreateBitmapFromHBITMAP, (HBITMAP, HPALETTE, GpBitmap**))                                              \
  X(GdipCreateBitmapFromHICON, (HICON, GpBitmap**))                                                            \
  X(GdipCreateBitmapFromResource, (HINSTANCE, const WCHAR*, GpBitmap**))                                       \
  X(GdipCreateImageAttributes, (GpImageAttributes**))                                                          \
  X(GdipCloneImageAttributes, (const GpImageAttributes*, GpImageAttributes**))                                 \
  X(GdipDisposeImageAttributes, (GpImageAttributes*))                                                          \
  X(GdipSetImageAttributesColorMatrix, (GpImageAttributes*, ColorAdjustType, BOOL, const ColorMatrix*,         \
                                        const ColorMatrix*, ColorMatrixFlags))                                 \
  X(GdipSetImageAttributesGamma, (GpImageAttributes*, ColorAdjustType, BOOL, float))                           \
  X(GdipCreateSolidFill, (std::uint32_t, GpSolidFill**))                                                       \
  X(GdipSetSolidFillColor, (GpSolidFill*, std::uint32_t))                                                      \
  X(GdipGetSolidFillColor, (GpSolidFill*, std::uint32_t*))                                                     \
  X(GdipDeleteBrush, (GpBrush*))

// One typed pointer per flat function; nil while unbound or missing.
struct GdiplusFlatApi {
#define CADRELLE_GDIPLUS_MEMBER(name, params) Status(WINAPI* name) params = nullptr;
  CADRELLE_GDIPLUS_FLAT_FUNCTIONS(CADRELLE_GDIPLUS_MEMBER)
#undef CADRELLE_GDIPLUS_MEMBER
};

// Loads gdiplus.dll and binds the table the first time it is asked for. Never nil.
const GdiplusFlatApi& GdiplusApi() noexcept;
// What the binding found (module "gdiplus"), for diagnostics and tests.
BindingReport GdiplusBindingReport();
// Forgets the bindings and frees gdiplus.dll when no session holds GDI+ started. Only for the
// end of a module, after its last wrapper is gone.
void UnbindGdiplus() noexcept;

// Calls a bound flat function; NotImplemented when it is missing.
template <typename... Params, typename... Args>
Status CallGdiplus(Status(WINAPI* GdiplusFlatApi::*function)(Params...), Args&&... args) noexcept {
  auto f = GdiplusApi().*function;
  return f ? f(static_cast<Params>(args)...) : NotImplemented;
}

// The table itself, for tests that put a counting function into one slot.
GdiplusFlatApi& GdiplusApiForTests() noexcept;

// Replaces one function of the table for the life of the object; original() is what it replaced.
template <typename F>
class ScopedGdiplusFunction {
 public:
  ScopedGdiplusFunction(F GdiplusFlatApi::*slot, F replacement) noexcept
      : slot_(&(GdiplusApiForTests().*slot)), saved_(*slot_) {
    *slot_ = replacement;
  }
  ScopedGdiplusFunction(const ScopedGdiplusFunction&) = delete;
  ScopedGdiplusFunction& operator=(const ScopedGdiplusFunction&) = delete;
  ~ScopedGdiplusFunction() { *slot_ = saved_; }
  F original() const noexcept { return saved_; }

 private:
  F* slot_;
  F saved_;
};

// GDI+ started for the life of the object. Sessions nest across the module: the first one
// starts GDI+ (version 1, background thread), the last one shuts it down. Never from DllMain.
class GdiplusSession {
 public:
  GdiplusSession() noexcept;
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession();
  // GDI+ is running (false when gdiplus.dll is missing or refused to start).
  bool ok() const noexcept { return ok_; }

 private:
  bool ok_;
};

// Whether a session of this module holds GDI+ started.
bool GdiplusStarted() noexcept;

}  // namespace cadrelle::gdiplus

#include "support/gdiplus/gdiplus_image.h"

#include "support/gdiplus/gdiplus_api.h"
#include "support/gdiplus/gdiplus_bitmap.h"

namespace cadrelle::gdiplus {

RefPtr<IImage> WrapImageByType(Status status, GpImage* image) noexcept {
  if (!image) return nullptr;
  ImageType type = ImageTypeUnknown;
  if (status == Ok && CallGdiplus(&GdiplusFlatApi::GdipGetImageType, image, &type) == Ok) {
    RefPtr<IImage> wrapped;
    if (type == ImageTypeBitmap) wrapped = NewWrapper<TBitmap>(static_cast<NativeHandle>(image));
    if (type == ImageTypeMetafile) wrapped = NewWrapper<TMetafile>(static_cast<NativeHandle>(image));
    if (wrapped) return wrapped;
  }
  CallGdiplus(&GdiplusFlatApi::GdipDisposeImage, image);
  return nullptr;
}

RefPtr<IImage> TImage::FromFile(const wchar_t* fileName, bool icm) noexcept {
  GpImage* image = nullptr;
  const Status status = icm ? CallGdiplus(&GdiplusFlatApi::GdipLoadImageFromFileICM, fileName, &image)
                            : CallGdiplus(&GdiplusFlatApi::GdipLoadImageFromFile, fileName, &image);
  return WrapImageByType(status, image);
}

RefPtr<IImage> TImage::FromStream(IStream* stream, bool icm) noexcept {
  GpImage* image = nullptr;
  const Status status = icm ? CallGdiplus(&GdiplusFlatApi::GdipLoadImageFromStreamICM, stream, &image)
                            : CallGdiplus(&GdiplusFlatApi::GdipLoadImageFromStream, stream, &image);
  return WrapImageByType(status, image);
}

void TImage::DisposeHandle(NativeHandle handle) noexcept {
  CallGdiplus(&GdiplusFlatApi::GdipDisposeImage, static_cast<GpImage*>(handle));
}

ImageType TImage::GetImageType() noexcept {
  ImageType type = ImageTypeUnknown;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageType, NativeImage(), &type));
  return type;
}

Status TImage::GetBounds(TRectF& bounds, Unit_& unit) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageBounds, NativeImage(), &bounds, &unit));
}

UINT TImage::GetEncoderParameterListSize(const CLSID& encoder) noexcept {
  UINT size = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetEncoderParameterListSize, NativeImage(), &encoder, &size));
  return size;
}

Status TImage::GetEncoderParameterList(const CLSID& encoder, UINT size, EncoderParameters* buffer) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetEncoderParameterList, NativeImage(), &encoder, size, buffer));
}

UINT TImage::GetFlags() noexcept {
  UINT flags = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageFlags, NativeImage(), &flags));
  return flags;
}

UINT TImage::GetFrameCount(const GUID& dimension) noexcept {
  UINT count = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipImageGetFrameCount, NativeImage(), &dimension, &count));
  return count;
}

UINT TImage::GetFrameDimensionsCount() noexcept {
  UINT count = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipImageGetFrameDimensionsCount, NativeImage(), &count));
  return count;
}

Status TImage::GetFrameDimensionsList(GUID* dimensions, UINT count) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipImageGetFrameDimensionsList, NativeImage(), dimensions, count));
}

PixelFormat TImage::GetPixelFormat() noexcept {
  PixelFormat format = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImagePixelFormat, NativeImage(), &format));
  return format;
}

INT TImage::GetPaletteSize() noexcept {
  INT size = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImagePaletteSize, NativeImage(), &size));
  return size;
}

Status TImage::GetPalette(ColorPalette* palette, INT size) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImagePalette, NativeImage(), palette, size));
}

Status TImage::SetPalette(const ColorPalette* palette) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetImagePalette, NativeImage(), palette));
}

RefPtr<IImage> TImage::GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback,
                                         void* callbackData) noexcept {
  GpImage* thumbnail = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageThumbnail, NativeImage(), width, height, &thumbnail, callback,
                        callbackData));
  return WrapImageByType(FLastResult, thumbnail);
}

Status TImage::GetPhysicalDimension(TSizeF& size) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageDimension, NativeImage(), &size.Width, &size.Height));
}

UINT TImage::GetPropertyCount() noexcept {
  UINT count = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPropertyCount, NativeImage(), &count));
  return count;
}

Status TImage::GetPropertyIdList(UINT count, PROPID* list) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPropertyIdList, NativeImage(), count, list));
}

UINT TImage::GetPropertyItemSize(PROPID id) noexcept {
  UINT size = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPropertyItemSize, NativeImage(), id, &size));
  return size;
}

Status TImage::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPropertyItem, NativeImage(), id, size, buffer));
}

Status TImage::GetPropertySize(UINT& totalBufferSize, UINT& count) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetPropertySize, NativeImage(), &totalBufferSize, &count));
}

Status TImage::GetAllPropertyItems(UINT totalBufferSize, UINT count, PropertyItem* items) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetAllPropertyItems, NativeImage(), totalBufferSize, count, items));
}

Status TImage::SetPropertyItem(const PropertyItem& item) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetPropertyItem, NativeImage(), &item));
}

Status TImage::GetRawFormat(GUID& format) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageRawFormat, NativeImage(), &format));
}

float TImage::GetHorizontalResolution() noexcept {
  float resolution = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageHorizontalResolution, NativeImage(), &resolution));
  return resolution;
}

float TImage::GetVerticalResolution() noexcept {
  float resolution = 0;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageVerticalResolution, NativeImage(), &resolution));
  return resolution;
}

TSizeI TImage::GetSize() noexcept {
  TSizeI size;
  size.Width = static_cast<INT>(GetWidth());
  size.Height = static_cast<INT>(GetHeight());
  return size;
}

UINT TImage::GetWidth() noexcept {
  UINT width = 0;
  if (SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageWidth, NativeImage(), &width)) != Ok) return 0;
  return width;
}

UINT TImage::GetHeight() noexcept {
  UINT height = 0;
  if (SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetImageHeight, NativeImage(), &height)) != Ok) return 0;
  return height;
}

RefPtr<IImage> TImage::Clone() noexcept {
  GpImage* clone = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCloneImage, NativeImage(), &clone));
  return WrapImageByType(FLastResult, clone);
}

Status TImage::RemovePropertyItem(PROPID id) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipRemovePropertyItem, NativeImage(), id));
}

Status TImage::RotateFlip(RotateFlipType type) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipImageRotateFlip, NativeImage(), type));
}

Status TImage::Save(const wchar_t* fileName, const CLSID& encoder, const EncoderParameters* parameters) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSaveImageToFile, NativeImage(), fileName, &encoder, parameters));
}

Status TImage::Save(IStream* stream, const CLSID& encoder, const EncoderParameters* parameters) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSaveImageToStream, NativeImage(), stream, &encoder, parameters));
}

Status TImage::SaveAdd(const EncoderParameters* parameters) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSaveAdd, NativeImage(), parameters));
}

Status TImage::SaveAdd(IImage* image, const EncoderParameters* parameters) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSaveAddImage, NativeImage(), NativeOf<GpImage>(image), parameters));
}

Status TImage::SelectActiveFrame(const GUID& dimension, UINT index) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipImageSelectActiveFrame, NativeImage(), &dimension, index));
}

}  // namespace cadrelle::gdiplus

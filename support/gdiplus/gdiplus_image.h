#pragma once
// Images: the common part of bitmaps and metafiles, loading from files and streams, and saving.
#include <objidl.h>

#include "support/gdiplus/gdiplus_base.h"

namespace cadrelle::gdiplus {

class IImage : public virtual IGdiplusBase {
 public:
  // Getters answer 0 (or ImageTypeUnknown) when GDI+ fails; the status tells why.
  virtual ImageType GetImageType() noexcept = 0;
  virtual Status GetBounds(TRectF& bounds, Unit_& unit) noexcept = 0;
  virtual UINT GetEncoderParameterListSize(const CLSID& encoder) noexcept = 0;
  virtual Status GetEncoderParameterList(const CLSID& encoder, UINT size, EncoderParameters* buffer) noexcept = 0;
  virtual UINT GetFlags() noexcept = 0;
  virtual UINT GetFrameCount(const GUID& dimension) noexcept = 0;
  virtual UINT GetFrameDimensionsCount() noexcept = 0;
  virtual Status GetFrameDimensionsList(GUID* dimensions, UINT count) noexcept = 0;
  virtual PixelFormat GetPixelFormat() noexcept = 0;
  virtual INT GetPaletteSize() noexcept = 0;
  virtual Status GetPalette(ColorPalette* palette, INT size) noexcept = 0;
  virtual Status SetPalette(const ColorPalette* palette) noexcept = 0;
  // A new image, or none on failure.
  virtual RefPtr<IImage> GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback = nullptr,
                                           void* callbackData = nullptr) noexcept = 0;
  virtual Status GetPhysicalDimension(TSizeF& size) noexcept = 0;
  virtual UINT GetPropertyCount() noexcept = 0;
  virtual Status GetPropertyIdList(UINT count, PROPID* list) noexcept = 0;
  virtual UINT GetPropertyItemSize(PROPID id) noexcept = 0;
  virtual Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) noexcept = 0;
  virtual Status GetPropertySize(UINT& totalBufferSize, UINT& count) noexcept = 0;
  virtual Status GetAllPropertyItems(UINT totalBufferSize, UINT count, PropertyItem* items) noexcept = 0;
  virtual Status SetPropertyItem(const PropertyItem& item) noexcept = 0;
  virtual Status GetRawFormat(GUID& format) noexcept = 0;
  virtual float GetHorizontalResolution() noexcept = 0;
  virtual float GetVerticalResolution() noexcept = 0;
  // (GetWidth, GetHeight).
  virtual TSizeI GetSize() noexcept = 0;
  virtual UINT GetWidth() noexcept = 0;
  virtual UINT GetHeight() noexcept = 0;
  // A new image, or none on failure.
  virtual RefPtr<IImage> Clone() noexcept = 0;
  virtual Status RemovePropertyItem(PROPID id) noexcept = 0;
  virtual Status RotateFlip(RotateFlipType type) noexcept = 0;
  virtual Status Save(const wchar_t* fileName, const CLSID& encoder,
                      const EncoderParameters* parameters = nullptr) noexcept = 0;
  virtual Status Save(IStream* stream, const CLSID& encoder, const EncoderParameters* parameters = nullptr) noexcept = 0;
  virtual Status SaveAdd(const EncoderParameters* parameters) noexcept = 0;
  virtual Status SaveAdd(IImage* image, const EncoderParameters* parameters) noexcept = 0;
  virtual Status SelectActiveFrame(const GUID& dimension, UINT index) noexcept = 0;
};

class IMetafile : public virtual IImage {};

class TImage : public TGdiplusBase, public virtual IImage {
 public:
  explicit TImage(NativeHandle handle = nullptr) noexcept : TGdiplusBase(handle) {}
  ~TImage() override { SetNativeHandle(nullptr); }

  // The image in the file or stream, wrapped by its type; none when it does not load.
  static RefPtr<IImage> FromFile(const wchar_t* fileName, bool icm = false) noexcept;
  static RefPtr<IImage> FromStream(IStream* stream, bool icm = false) noexcept;

  ImageType GetImageType() noexcept override;
  Status GetBounds(TRectF& bounds, Unit_& unit) noexcept override;
  UINT GetEncoderParameterListSize(const CLSID& encoder) noexcept override;
  Status GetEncoderParameterList(const CLSID& encoder, UINT size, EncoderParameters* buffer) noexcept override;
  UINT GetFlags() noexcept override;
  UINT GetFrameCount(const GUID& dimension) noexcept override;
  UINT GetFrameDimensionsCount() noexcept override;
  Status GetFrameDimensionsList(GUID* dimensions, UINT count) noexcept override;
  PixelFormat GetPixelFormat() noexcept override;
  INT GetPaletteSize() noexcept override;
  Status GetPalette(ColorPalette* palette, INT size) noexcept override;
  Status SetPalette(const ColorPalette* palette) noexcept override;
  RefPtr<IImage> GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback = nullptr,
                                   void* callbackData = nullptr) noexcept override;
  Status GetPhysicalDimension(TSizeF& size) noexcept override;
  UINT GetPropertyCount() noexcept override;
  Status GetPropertyIdList(UINT count, PROPID* list) noexcept override;
  UINT GetPropertyItemSize(PROPID id) noexcept override;
  Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) noexcept override;
  Status GetPropertySize(UINT& totalBufferSize, UINT& count) noexcept override;
  Status GetAllPropertyItems(UINT totalBufferSize, UINT count, PropertyItem* items) noexcept override;
  Status SetPropertyItem(const PropertyItem& item) noexcept override;
  Status GetRawFormat(GUID& format) noexcept override;
  float GetHorizontalResolution() noexcept override;
  float GetVerticalResolution() noexcept override;
  TSizeI GetSize() noexcept override;
  UINT GetWidth() noexcept override;
  UINT GetHeight() noexcept override;
  RefPtr<IImage> Clone() noexcept override;
  Status RemovePropertyItem(PROPID id) noexcept override;
  Status RotateFlip(RotateFlipType type) noexcept override;
  Status Save(const wchar_t* fileName, const CLSID& encoder,
              const EncoderParameters* parameters = nullptr) noexcept override;
  Status Save(IStream* stream, const CLSID& encoder, const EncoderParameters* parameters = nullptr) noexcept override;
  Status SaveAdd(const EncoderParameters* parameters) noexcept override;
  Status SaveAdd(IImage* image, const EncoderParameters* parameters) noexcept override;
  Status SelectActiveFrame(const GUID& dimension, UINT index) noexcept override;

 protected:
  void DisposeHandle(NativeHandle handle) noexcept override;
  GpImage* NativeImage() const noexcept { return static_cast<GpImage*>(FHandle); }
};

class TMetafile : public TImage, public virtual IMetafile {
 public:
  explicit TMetafile(NativeHandle handle = nullptr) noexcept : TImage(handle) {}
};

// A native image that a GDI+ call gave: a TBitmap or a TMetafile by its type. None when the call
// failed, gave nothing, or gave an image of another or unreadable type; a native image that is
// not wrapped is disposed here.
RefPtr<IImage> WrapImageByType(Status status, GpImage* image) noexcept;

}  // namespace cadrelle::gdiplus

#include "support/gdiplus/gdiplus_attributes.h"

#include "support/gdiplus/gdiplus_api.h"

namespace cadrelle::gdiplus {

TImageAttributes::TImageAttributes() noexcept {
  GpImageAttributes* a = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateImageAttributes, &a));
  SetNativeHandle(a);
}

void TImageAttributes::DisposeHandle(NativeHandle handle) noexcept {
  CallGdiplus(&GdiplusFlatApi::GdipDisposeImageAttributes, static_cast<GpImageAttributes*>(handle));
}

RefPtr<IImageAttributes> TImageAttributes::Clone() noexcept {
  GpImageAttributes* clone = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCloneImageAttributes, Native(), &clone));
  if (!clone) return nullptr;
  if (FLastResult == Ok) {
    if (RefPtr<IImageAttributes> wrapped = NewWrapper<TImageAttributes>(static_cast<NativeHandle>(clone))) {
      return wrapped;
    }
  }
  DisposeHandle(clone);
  return nullptr;
}

Status TImageAttributes::SetColorMatrix(const ColorMatrix& matrix, ColorMatrixFlags flags,
                                        ColorAdjustType type) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetImageAttributesColorMatrix, Native(), type, TRUE, &matrix,
                               nullptr, flags));
}

Status TImageAttributes::SetGamma(float gamma, ColorAdjustType type) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetImageAttributesGamma, Native(), type, TRUE, gamma));
}

Status TImageAttributes::ClearGamma(ColorAdjustType type) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetImageAttributesGamma, Native(), type, FALSE, 0.0f));
}

}  // namespace cadrelle::gdiplus

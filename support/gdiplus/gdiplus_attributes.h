#pragma once
// Colour adjustments applied while an image is drawn.
#include "support/gdiplus/gdiplus_base.h"

namespace cadrelle::gdiplus {

class IImageAttributes : public virtual IGdiplusBase {
 public:
  // A new copy, or none on failure.
  virtual RefPtr<IImageAttributes> Clone() noexcept = 0;
  virtual Status SetColorMatrix(const ColorMatrix& matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                                ColorAdjustType type = ColorAdjustTypeDefault) noexcept = 0;
  virtual Status SetGamma(float gamma, ColorAdjustType type = ColorAdjustTypeDefault) noexcept = 0;
  virtual Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault) noexcept = 0;
};

class TImageAttributes : public TGdiplusBase, public virtual IImageAttributes {
 public:
  // New, empty attributes.
  TImageAttributes() noexcept;
  // Wraps native attributes (counted in the handle list).
  explicit TImageAttributes(NativeHandle handle) noexcept : TGdiplusBase(handle) {}
  ~TImageAttributes() override { SetNativeHandle(nullptr); }

  RefPtr<IImageAttributes> Clone() noexcept override;
  Status SetColorMatrix(const ColorMatrix& matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault) noexcept override;
  Status SetGamma(float gamma, ColorAdjustType type = ColorAdjustTypeDefault) noexcept override;
  Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault) noexcept override;

 protected:
  void DisposeHandle(NativeHandle handle) noexcept override;

 private:
  GpImageAttributes* Native() const noexcept { return static_cast<GpImageAttributes*>(FHandle); }
};

}  // namespace cadrelle::gdiplus

#pragma once
// Brushes; only the solid one is needed.
#include "support/gdiplus/gdiplus_base.h"

namespace cadrelle::gdiplus {

class IBrush : public virtual IGdiplusBase {};

class ISolidBrush : public virtual IBrush {
 public:
  virtual Status SetColor(TGpColor color) noexcept = 0;
  // The colour read; 0 when GDI+ fails.
  virtual TGpColor GetColor() noexcept = 0;
};

class TSolidBrush : public TGdiplusBase, public virtual ISolidBrush {
 public:
  explicit TSolidBrush(TGpColor color) noexcept;
  // Wraps a native solid brush (counted in the handle list).
  explicit TSolidBrush(NativeHandle handle) noexcept : TGdiplusBase(handle) {}
  ~TSolidBrush() override { SetNativeHandle(nullptr); }

  Status SetColor(TGpColor color) noexcept override;
  TGpColor GetColor() noexcept override;

 protected:
  void DisposeHandle(NativeHandle handle) noexcept override;

 private:
  GpSolidFill* Native() const noexcept { return static_cast<GpSolidFill*>(FHandle); }
};

}  // namespace cadrelle::gdiplus

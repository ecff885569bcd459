#include "support/gdiplus/gdiplus_brush.h"

#include "support/gdiplus/gdiplus_api.h"

namespace cadrelle::gdiplus {

TSolidBrush::TSolidBrush(TGpColor color) noexcept {
  GpSolidFill* brush = nullptr;
  SetStatus(CallGdiplus(&GdiplusFlatApi::GdipCreateSolidFill, color.C, &brush));
  SetNativeHandle(brush);
}

void TSolidBrush::DisposeHandle(NativeHandle handle) noexcept {
  CallGdiplus(&GdiplusFlatApi::GdipDeleteBrush, static_cast<GpBrush*>(handle));
}

Status TSolidBrush::SetColor(TGpColor color) noexcept {
  return SetStatus(CallGdiplus(&GdiplusFlatApi::GdipSetSolidFillColor, Native(), color.C));
}

TGpColor TSolidBrush::GetColor() noexcept {
  TGpColor color;
  if (SetStatus(CallGdiplus(&GdiplusFlatApi::GdipGetSolidFillColor, Native(), &color.C)) != Ok) return {};
  return color;
}

}  // namespace cadrelle::gdiplus

#include "support/gdiplus/gdiplus_base.h"

#include "support/gdiplus/gdiplus_handle_list.h"

namespace cadrelle::gdiplus {

void TGdiplusBase::AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }

void TGdiplusBase::Release() const noexcept {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void TGdiplusBase::SetNativeHandle(NativeHandle handle) noexcept {
  if (handle == FHandle) return;
  if (ReleaseGdiHandleRef(FHandle)) DisposeHandle(FHandle);
  AddGdiHandleRef(handle);
  FHandle = handle;
}

}  // namespace cadrelle::gdiplus

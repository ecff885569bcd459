#pragma once
// Desktop window manager functions, bound at run time because dwmapi.dll does not exist before
// Vista and several of its exports are missing or stubs on some systems.
#include <windows.h>
#include <dwmapi.h>

#include "support/os/dynamic_export.h"

namespace cadrelle {

// Loads dwmapi.dll on Vista or later and binds it; again from scratch when called again.
void BindDwmFunctions() noexcept;
void UnbindDwmFunctions() noexcept;
BindingReport DwmBindingReport();

// The window attribute of the immersive dark mode: 20 from Windows 10 build 19023, else 19.
DWORD DwmDarkModeAttribute() noexcept;

bool DwmIsCompositionEnabledDyn() noexcept;
HRESULT DwmRegisterThumbnailDyn(HWND destination, HWND source, HTHUMBNAIL* thumbnail) noexcept;
HRESULT DwmUpdateThumbnailPropertiesDyn(HTHUMBNAIL thumbnail, const DWM_THUMBNAIL_PROPERTIES* properties) noexcept;
HRESULT DwmUnregisterThumbnailDyn(HTHUMBNAIL thumbnail) noexcept;
HRESULT DwmSetWindowAttributeDyn(HWND window, DWORD attribute, const void* value, DWORD size) noexcept;
HRESULT DwmGetWindowAttributeDyn(HWND window, DWORD attribute, void* value, DWORD size) noexcept;
HRESULT DwmQueryThumbnailSourceSizeDyn(HTHUMBNAIL thumbnail, SIZE* size) noexcept;
// The unnamed export 114 (live-thumbnail state); S_OK with 0 when it is missing.
HRESULT DwmOrdinal114Dyn(HTHUMBNAIL thumbnail, DWORD* value) noexcept;

HRESULT DwmExcludeFromPeek(HWND window) noexcept;
DWORD DwmGetCloakedState(HWND window) noexcept;
bool IsWindowCloaked(HWND window) noexcept;
bool IsWindowVisibleNotCloaked(HWND window) noexcept;

// Replaces one binding by its export name ("#114" for the ordinal) for the life of the object.
class ScopedDwmFunction {
 public:
  ScopedDwmFunction(const char* function, FARPROC replacement) noexcept;
  ScopedDwmFunction(const ScopedDwmFunction&) = delete;
  ScopedDwmFunction& operator=(const ScopedDwmFunction&) = delete;
  ~ScopedDwmFunction();

 private:
  int index_;
  FARPROC saved_ = nullptr;
};

}  // namespace cadrelle

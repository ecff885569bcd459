#pragma once
// kernel32, user32 and shcore functions that older Windows versions lack, bound once at
// start-up and called through wrappers that answer a neutral value when a function is absent.
#include <windows.h>

#include "support/os/dynamic_export.h"

namespace cadrelle {

enum class SysFn : int {
  QueryFullProcessImageNameW,
  GetModuleHandleExA,
  GetLayeredWindowAttributes,
  ChangeWindowMessageFilter,
  ChangeWindowMessageFilterEx,
  PrintWindow,
  IsProcessDPIAware,
  HungWindowFromGhostWindow,
  SetWindowBand,
  GetWindowBand,
  GetRawInputData,
  LogicalToPhysicalPoint,
  PhysicalToLogicalPoint,
  LogicalToPhysicalPointForPerMonitorDPI,
  PhysicalToLogicalPointForPerMonitorDPI,
  User32Ordinal2577,
  User32Ordinal2702,
  IsNonClientDpiScalingEnabled,
  EnableChildWindowDpiMessage,
  IsWindowBroadcastingDpiToChildren,
  GetDpiForWindow,
  GetSystemMetricsForDpi,
  AdjustWindowRectExForDpi,
  EnableNonClientDpiScaling,
  User32Ordinal2005,
  GetScaleFactorForDevice,
  GetDpiForMonitor,
  Count
};

// Binds every function whose condition holds for the current version flags (shcore.dll is
// loaded on Windows 8 and later). Calling it again rebinds from scratch.
void BindSystemFunctions() noexcept;
// Forgets the bindings and frees shcore.dll.
void UnbindSystemFunctions() noexcept;
FARPROC SystemFunction(SysFn fn) noexcept;
BindingReport SystemBindingReport();

// Replaces one binding for the life of the object (tests of the fallbacks).
class ScopedSystemFunction {
 public:
  ScopedSystemFunction(SysFn fn, FARPROC replacement) noexcept;
  ScopedSystemFunction(const ScopedSystemFunction&) = delete;
  ScopedSystemFunction& operator=(const ScopedSystemFunction&) = delete;
  ~ScopedSystemFunction();

 private:
  SysFn fn_;
  FARPROC saved_;
};

// Wrappers: each answers the neutral value when its function is missing.
BOOL GetModuleHandleExDyn(DWORD flags, LPCSTR name, HMODULE* module) noexcept;
BOOL GetLayeredWindowAttributesDyn(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) noexcept;
BOOL ChangeWindowMessageFilterDyn(UINT message, DWORD action) noexcept;
BOOL ChangeWindowMessageFilterExDyn(HWND window, UINT message, DWORD action,
                                    CHANGEFILTERSTRUCT* status) noexcept;
// The z-order band of a window: 1 (the desktop band) before Windows 8 without any call;
// from Windows 8 on the band, -1 when the call fails, and 1 when the export is missing (every
// real Windows 8 has it, so a missing export is an emulation that keeps ordinary bands).
int GetWindowBandDyn(HWND window) noexcept;
UINT GetRawInputDataDyn(HRAWINPUT input, UINT command, void* data, UINT* size, UINT header) noexcept;
// Return whether the function exists; value is set only when it does.
bool IsNonClientDpiScalingEnabledDyn(HWND window, bool& value) noexcept;
bool IsWindowBroadcastingDpiToChildrenDyn(HWND window, bool& value) noexcept;
UINT GetDpiForWindowDyn(HWND window) noexcept;
HRESULT GetDpiForMonitorDyn(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY) noexcept;
// Limited-rights image path; false when the function is missing or fails.
bool QueryFullProcessImageNameDyn(HANDLE process, std::wstring& path) noexcept;
// Bound on first call; ERROR_INVALID_FUNCTION when missing.
LONG GetApplicationUserModelIdDyn(HANDLE process, UINT32* length, wchar_t* id) noexcept;

}  // namespace cadrelle

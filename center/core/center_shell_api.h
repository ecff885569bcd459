#pragma once
// The two shell entry points the center calls that shell32 exports by ordinal: the shell-hook
// registration (181, never named) and the menu merge (67, "Shell_MergeMenus" where it has a
// name). Bound on first use from the shell32 of the process; a missing one makes its call fail.
#include <windows.h>

namespace cadrelle::center {

// Modes of the shell-hook registration.
inline constexpr DWORD kShellHookUnregister = 0;
inline constexpr DWORD kShellHookTaskman = 1;
inline constexpr DWORD kShellHookRegister = 3;

using RegisterShellHookFn = BOOL(WINAPI*)(HWND window, DWORD mode);
using MergeMenusFn = UINT(WINAPI*)(HMENU destination, HMENU source, UINT insertAt, UINT idAdjust, UINT idMax,
                                   ULONG flags);

// FALSE when the entry point is missing.
BOOL RegisterShellHookDyn(HWND window, DWORD mode) noexcept;
// The next free command id after the merge; 0 when the entry point is missing.
UINT MergeMenusDyn(HMENU destination, HMENU source, UINT insertAt, UINT idAdjust, UINT idMax, ULONG flags) noexcept;
bool HasRegisterShellHook() noexcept;
bool HasMergeMenus() noexcept;

// Replaces an entry point for the life of the object (tests); nil stands for a missing one.
class ScopedShellHookFunction {
 public:
  explicit ScopedShellHookFunction(RegisterShellHookFn replacement) noexcept;
  ScopedShellHookFunction(const ScopedShellHookFunction&) = delete;
  ScopedShellHookFunction& operator=(const ScopedShellHookFunction&) = delete;
  ~ScopedShellHookFunction();

 private:
  RegisterShellHookFn saved_;
};

class ScopedMergeMenusFunction {
 public:
  explicit ScopedMergeMenusFunction(MergeMenusFn replacement) noexcept;
  ScopedMergeMenusFunction(const ScopedMergeMenusFunction&) = delete;
  ScopedMergeMenusFunction& operator=(const ScopedMergeMenusFunction&) = delete;
  ~ScopedMergeMenusFunction();

 private:
  MergeMenusFn saved_;
};

}  // namespace cadrelle::center

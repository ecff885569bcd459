#include "center/core/center_shell_api.h"

#include "support/os/dynamic_export.h"

namespace cadrelle::center {
namespace {

constexpr WORD kRegisterShellHookOrdinal = 181;
constexpr WORD kMergeMenusOrdinal = 67;

// Used on the center's main thread only.
struct Bindings {
  bool bound = false;
  RegisterShellHookFn registerShellHook = nullptr;
  MergeMenusFn mergeMenus = nullptr;
} g_bindings;

Bindings& Bound() noexcept {
  if (!g_bindings.bound) {
    g_bindings.bound = true;
    HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
    if (!shell) shell = ::LoadLibraryW(L"shell32.dll");  // kept for the life of the process
    if (shell) {
      g_bindings.registerShellHook = As<RegisterShellHookFn>(FindUnnamedExport(shell, kRegisterShellHookOrdinal));
      g_bindings.mergeMenus = As<MergeMenusFn>(FindExport(shell, "Shell_MergeMenus", kMergeMenusOrdinal));
    }
  }
  return g_bindings;
}

}  // namespace

BOOL RegisterShellHookDyn(HWND window, DWORD mode) noexcept {
  const RegisterShellHookFn f = Bound().registerShellHook;
  return f ? f(window, mode) : FALSE;
}

UINT MergeMenusDyn(HMENU destination, HMENU source, UINT insertAt, UINT idAdjust, UINT idMax, ULONG flags) noexcept {
  const MergeMenusFn f = Bound().mergeMenus;
  return f ? f(destination, source, insertAt, idAdjust, idMax, flags) : 0;
}

bool HasRegisterShellHook() noexcept { return Bound().registerShellHook != nullptr; }
bool HasMergeMenus() noexcept { return Bound().mergeMenus != nullptr; }

ScopedShellHookFunction::ScopedShellHookFunction(RegisterShellHookFn replacement) noexcept
    : saved_(Bound().registerShellHook) {
  g_bindings.registerShellHook = replacement;
}

ScopedShellHookFunction::~ScopedShellHookFunction() {
  g_bindings.registerShellHook = saved_;
}

ScopedMergeMenusFunction::ScopedMergeMenusFunction(MergeMenusFn replacement) noexcept
    : saved_(Bound().mergeMenus) {
  g_bindings.mergeMenus = replacement;
}

ScopedMergeMenusFunction::~ScopedMergeMenusFunction() {
  g_bindings.mergeMenus = saved_;
}

}  // namespace cadrelle::center

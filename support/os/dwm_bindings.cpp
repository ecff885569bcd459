#include "support/os/dwm_bindings.h"

#include <array>
#include <atomic>
#include <cstring>

#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

struct Entry {
  const char* label;  // export name, or "#<ordinal>"
  const char* name;
  WORD ordinal;
  bool win7;  // bound on Windows 7 or later only
};

enum Index {
  kIsCompositionEnabled,
  kRegisterThumbnail,
  kUpdateThumbnailProperties,
  kUnregisterThumbnail,
  kSetWindowAttribute,
  kGetWindowAttribute,
  kQueryThumbnailSourceSize,
  kOrdinal114,
  kDefWindowProc,
  kExtendFrameIntoClientArea,
  kEnableBlurBehindWindow,
  kGetColorizationColor,
  kSetIconicThumbnail,
  kSetIconicLivePreviewBitmap,
  kInvalidateIconicBitmaps,
  kSetWindowCompositionAttribute,  // user32
  kCount
};

constexpr Entry kEntries[] = {
    {"DwmIsCompositionEnabled", "DwmIsCompositionEnabled", 0, false},
    {"DwmRegisterThumbnail", "DwmRegisterThumbnail", 0, false},
    {"DwmUpdateThumbnailProperties", "DwmUpdateThumbnailProperties", 0, false},
    {"DwmUnregisterThumbnail", "DwmUnregisterThumbnail", 0, false},
    {"DwmSetWindowAttribute", "DwmSetWindowAttribute", 0, false},
    {"DwmGetWindowAttribute", "DwmGetWindowAttribute", 0, false},
    {"DwmQueryThumbnailSourceSize", "DwmQueryThumbnailSourceSize", 0, false},
    {"#114", nullptr, 114, true},
    {"DwmDefWindowProc", "DwmDefWindowProc", 0, false},
    {"DwmExtendFrameIntoClientArea", "DwmExtendFrameIntoClientArea", 0, false},
    {"DwmEnableBlurBehindWindow", "DwmEnableBlurBehindWindow", 0, false},
    {"DwmGetColorizationColor", "DwmGetColorizationColor", 0, false},
    {"DwmSetIconicThumbnail", "DwmSetIconicThumbnail", 0, false},
    {"DwmSetIconicLivePreviewBitmap", "DwmSetIconicLivePreviewBitmap", 0, false},
    {"DwmInvalidateIconicBitmaps", "DwmInvalidateIconicBitmaps", 0, false},
    {"SetWindowCompositionAttribute", "SetWindowCompositionAttribute", 0, false},
};
static_assert(std::size(kEntries) == kCount);

std::array<std::atomic<FARPROC>, kCount> g_fn{};
std::array<bool, kCount> g_attempted{};
win::Module g_dwmapi;
std::atomic<DWORD> g_darkModeAttribute{19};

template <typename F>
F Get(Index i) noexcept {
  return As<F>(g_fn[i].load(std::memory_order_acquire));
}

}  // namespace

void BindDwmFunctions() noexcept {
  UnbindDwmFunctions();
  const OSFlagsRecord& flags = OSFlags();
  g_darkModeAttribute = flags.IsWin10OrGreater && GetWindowsBuildNumber() >= 19023 ? 20 : 19;
  // Looked up whatever the version.
  g_attempted[kSetWindowCompositionAttribute] = true;
  g_fn[kSetWindowCompositionAttribute] =
      FindExportByName(::GetModuleHandleW(L"user32.dll"), "SetWindowCompositionAttribute");
  if (!flags.IsWinVistaOrGreater) return;
  g_dwmapi.reset(::LoadLibraryW(L"dwmapi.dll"));
  for (int i = 0; i < kSetWindowCompositionAttribute; ++i) {
    const Entry& e = kEntries[i];
    if (e.win7 && !flags.IsWin7OrGreater) continue;
    g_attempted[i] = true;
    if (g_dwmapi) g_fn[i] = FindExport(g_dwmapi.get(), e.name, e.ordinal);
  }
}

void UnbindDwmFunctions() noexcept {
  for (auto& p : g_fn) p.store(nullptr);
  g_attempted.fill(false);
  g_dwmapi.reset();
}

BindingReport DwmBindingReport() {
  BindingReport report;
  for (int i = 0; i < kCount; ++i) {
    report.push_back({i == kSetWindowCompositionAttribute ? "user32" : "dwmapi", kEntries[i].label,
                      g_attempted[i], g_fn[i].load() != nullptr});
  }
  return report;
}

DWORD DwmDarkModeAttribute() noexcept { return g_darkModeAttribute.load(); }

ScopedDwmFunction::ScopedDwmFunction(const char* function, FARPROC replacement) noexcept : index_(-1) {
  for (int i = 0; i < kCount; ++i) {
    if (std::strcmp(kEntries[i].label, function) == 0) {
      index_ = i;
      saved_ = g_fn[i].exchange(replacement);
      break;
    }
  }
}

ScopedDwmFunction::~ScopedDwmFunction() {
  if (index_ >= 0) g_fn[index_].store(saved_);
}

bool DwmIsCompositionEnabledDyn() noexcept {
  auto f = Get<HRESULT(WINAPI*)(BOOL*)>(kIsCompositionEnabled);
  if (!f) return false;
  BOOL enabled = FALSE;
  return f(&enabled) == S_OK && enabled;
}

HRESULT DwmRegisterThumbnailDyn(HWND destination, HWND source, HTHUMBNAIL* thumbnail) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HWND, HWND, HTHUMBNAIL*)>(kRegisterThumbnail);
  return f ? f(destination, source, thumbnail) : E_FAIL;
}

HRESULT DwmUpdateThumbnailPropertiesDyn(HTHUMBNAIL thumbnail, const DWM_THUMBNAIL_PROPERTIES* properties) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HTHUMBNAIL, const DWM_THUMBNAIL_PROPERTIES*)>(kUpdateThumbnailProperties);
  return f ? f(thumbnail, properties) : E_FAIL;
}

HRESULT DwmUnregisterThumbnailDyn(HTHUMBNAIL thumbnail) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HTHUMBNAIL)>(kUnregisterThumbnail);
  return f ? f(thumbnail) : E_FAIL;
}

HRESULT DwmSetWindowAttributeDyn(HWND window, DWORD attribute, const void* value, DWORD size) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HWND, DWORD, const void*, DWORD)>(kSetWindowAttribute);
  return f ? f(window, attribute, value, size) : E_FAIL;
}

HRESULT DwmGetWindowAttributeDyn(HWND window, DWORD attribute, void* value, DWORD size) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD)>(kGetWindowAttribute);
  return f ? f(window, attribute, value, size) : E_FAIL;
}

HRESULT DwmQueryThumbnailSourceSizeDyn(HTHUMBNAIL thumbnail, SIZE* size) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HTHUMBNAIL, SIZE*)>(kQueryThumbnailSourceSize);
  return f ? f(thumbnail, size) : E_FAIL;
}

HRESULT DwmOrdinal114Dyn(HTHUMBNAIL thumbnail, DWORD* value) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HTHUMBNAIL, DWORD*)>(kOrdinal114);
  if (!f) {
    if (value) *value = 0;
    return S_OK;
  }
  return f(thumbnail, value);
}

HRESULT DwmExcludeFromPeek(HWND window) noexcept {
  const DWORD excluded = static_cast<DWORD>(-1);
  return DwmSetWindowAttributeDyn(window, 12, &excluded, sizeof(excluded));
}

DWORD DwmGetCloakedState(HWND window) noexcept {
  DWORD cloaked = 0;
  if (FAILED(DwmGetWindowAttributeDyn(window, 14, &cloaked, sizeof(cloaked)))) return 0;
  return cloaked;
}

bool IsWindowCloaked(HWND window) noexcept { return DwmGetCloakedState(window) != 0; }

bool IsWindowVisibleNotCloaked(HWND window) noexcept {
  return ::IsWindowVisible(window) && !IsWindowCloaked(window);
}

}  // namespace cadrelle

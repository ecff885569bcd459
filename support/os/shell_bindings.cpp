#include "support/os/shell_bindings.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "support/os/dynamic_export.h"

namespace cadrelle {
namespace {

constexpr GUID kAppModelKeys = {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};
constexpr GUID kTileKeys = {0x86D40B4D, 0x9069, 0x443C, {0x81, 0x9A, 0x2A, 0x54, 0x09, 0x0D, 0xCC, 0xEC}};

std::once_flag g_propsysOnce;
std::atomic<HMODULE> g_propsys{nullptr};
std::atomic<bool> g_propsysLoadedHere{false};
std::atomic<FARPROC> g_propVariantToVariant{nullptr};
std::atomic<FARPROC> g_propVariantToUInt32{nullptr};
std::atomic<FARPROC> g_propVariantClear{nullptr};
std::atomic<FARPROC> g_getStoreForWindow{nullptr};
std::atomic<FARPROC> g_createItemInKnownFolder{nullptr};
std::atomic<FARPROC> g_twinapi11{nullptr};

// Binds on first use; looks again while the function is missing. Two threads may race and
// store the same value.
FARPROC Lookup(std::atomic<FARPROC>& slot, HMODULE module, const char* name, WORD ordinal = 0) noexcept {
  FARPROC p = slot.load(std::memory_order_acquire);
  if (p || !module) return p;
  p = name ? FindExportByName(module, name) : FindUnnamedExport(module, ordinal);
  slot.store(p, std::memory_order_release);
  return p;
}

}  // namespace

const PROPERTYKEY kPKeyAppUserModelId = {kAppModelKeys, 5};
const PROPERTYKEY kPKeyPackageFolder = {kAppModelKeys, 15};
const PROPERTYKEY kPKeyPackageName = {kAppModelKeys, 21};
const PROPERTYKEY kPKeyLogoResource = {kTileKeys, 2};
const PROPERTYKEY kPKeyTileBackgroundColor = {kTileKeys, 4};

HMODULE GetPropsysModule() noexcept {
  std::call_once(g_propsysOnce, [] {
    HMODULE m = ::GetModuleHandleW(L"propsys.dll");
    if (!m) {
      m = ::LoadLibraryW(L"propsys.dll");
      g_propsysLoadedHere = m != nullptr;
    }
    g_propsys = m;
  });
  return g_propsys.load();
}

void ReleasePropsysModule() noexcept {
  g_propVariantToVariant = nullptr;
  g_propVariantToUInt32 = nullptr;
  if (g_propsysLoadedHere.exchange(false)) {
    if (HMODULE m = g_propsys.exchange(nullptr)) ::FreeLibrary(m);
  }
}

void SetPropsysFunctionForTests(const char* name, FARPROC function) noexcept {
  if (std::strcmp(name, "PropVariantToVariant") == 0) g_propVariantToVariant = function;
  if (std::strcmp(name, "PropVariantToUInt32") == 0) g_propVariantToUInt32 = function;
}

HRESULT PropVariantToVariantDyn(const PROPVARIANT* source, VARIANT* out) noexcept {
  if (out) ::VariantClear(out);
  auto f = As<HRESULT(WINAPI*)(const PROPVARIANT*, VARIANT*)>(
      Lookup(g_propVariantToVariant, GetPropsysModule(), "PropVariantToVariant"));
  return f ? f(source, out) : E_FAIL;
}

HRESULT PropVariantToUInt32Dyn(const PROPVARIANT* source, ULONG* out) noexcept {
  auto f = As<HRESULT(WINAPI*)(const PROPVARIANT*, ULONG*)>(
      Lookup(g_propVariantToUInt32, GetPropsysModule(), "PropVariantToUInt32"));
  return f ? f(source, out) : E_FAIL;
}

HRESULT PropVariantClearDyn(PROPVARIANT* value) noexcept {
  auto f = As<HRESULT(WINAPI*)(PROPVARIANT*)>(
      Lookup(g_propVariantClear, ::GetModuleHandleW(L"ole32.dll"), "PropVariantClear"));
  return f ? f(value) : E_FAIL;
}

HRESULT PropertyStoreGetValue(IPropertyStore* store, const PROPERTYKEY& key, VARIANT* out) noexcept {
  if (!store) return E_POINTER;
  PROPVARIANT value;
  ::PropVariantInit(&value);
  HRESULT hr = store->GetValue(key, &value);
  if (SUCCEEDED(hr)) hr = PropVariantToVariantDyn(&value, out);
  const HRESULT cleared = PropVariantClearDyn(&value);
  return FAILED(hr) ? hr : cleared;
}

HRESULT PropertyStoreGetUInt32(IPropertyStore* store, const PROPERTYKEY& key, ULONG* out) noexcept {
  if (!store) return E_POINTER;
  PROPVARIANT value;
  ::PropVariantInit(&value);
  HRESULT hr = store->GetValue(key, &value);
  if (SUCCEEDED(hr)) hr = PropVariantToUInt32Dyn(&value, out);
  const HRESULT cleared = PropVariantClearDyn(&value);
  return FAILED(hr) ? hr : cleared;
}

HRESULT SHGetPropertyStoreForWindowDyn(HWND window, REFIID iid, void** store) noexcept {
  auto f = As<HRESULT(WINAPI*)(HWND, REFIID, void**)>(
      Lookup(g_getStoreForWindow, ::GetModuleHandleW(L"shell32.dll"), "SHGetPropertyStoreForWindow"));
  return f ? f(window, iid, store) : E_FAIL;
}

HRESULT SHCreateItemInKnownFolderDyn(REFGUID folder, DWORD flags, const wchar_t* name, REFIID iid,
                                     void** item) noexcept {
  auto f = As<HRESULT(WINAPI*)(REFGUID, DWORD, const wchar_t*, REFIID, void**)>(
      Lookup(g_createItemInKnownFolder, ::GetModuleHandleW(L"shell32.dll"), "SHCreateItemInKnownFolder"));
  return f ? f(folder, flags, name, iid, item) : E_FAIL;
}

HRESULT TwinapiOrdinal11Dyn(HWND window, REFGUID first, REFGUID second, void** out) noexcept {
  auto f = As<HRESULT(WINAPI*)(HWND, REFGUID, REFGUID, void**)>(
      Lookup(g_twinapi11, ::GetModuleHandleW(L"twinapi.dll"), nullptr, 11));
  return f ? f(window, first, second, out) : E_FAIL;
}

}  // namespace cadrelle

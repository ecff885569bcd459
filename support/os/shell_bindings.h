#pragma once
// Property-variant and newer shell functions, bound on first use. shell32, ole32 and twinapi
// are only looked up among the modules already in the process; propsys.dll is loaded once
// when the process has not loaded it.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <propidl.h>
#include <propsys.h>

namespace cadrelle {

HMODULE GetPropsysModule() noexcept;
// Frees propsys.dll when this module loaded it.
void ReleasePropsysModule() noexcept;

HRESULT PropVariantToVariantDyn(const PROPVARIANT* source, VARIANT* out) noexcept;
HRESULT PropVariantToUInt32Dyn(const PROPVARIANT* source, ULONG* out) noexcept;
HRESULT PropVariantClearDyn(PROPVARIANT* value) noexcept;
// The store's value converted; the property variant is always cleared. The result is that of
// the first failing step.
HRESULT PropertyStoreGetValue(IPropertyStore* store, const PROPERTYKEY& key, VARIANT* out) noexcept;
HRESULT PropertyStoreGetUInt32(IPropertyStore* store, const PROPERTYKEY& key, ULONG* out) noexcept;

// Replaces "PropVariantToVariant" or "PropVariantToUInt32" (tests); nil looks it up again.
void SetPropsysFunctionForTests(const char* name, FARPROC function) noexcept;

// Looked up again on every call while missing.
HRESULT SHGetPropertyStoreForWindowDyn(HWND window, REFIID iid, void** store) noexcept;
HRESULT SHCreateItemInKnownFolderDyn(REFGUID folder, DWORD flags, const wchar_t* name, REFIID iid,
                                     void** item) noexcept;
// twinapi.dll's unnamed export 11, only when twinapi.dll is already loaded.
HRESULT TwinapiOrdinal11Dyn(HWND window, REFGUID first, REFGUID second, void** out) noexcept;

// Property keys of packaged applications.
extern const PROPERTYKEY kPKeyAppUserModelId;
extern const PROPERTYKEY kPKeyPackageFolder;
extern const PROPERTYKEY kPKeyPackageName;
extern const PROPERTYKEY kPKeyLogoResource;
extern const PROPERTYKEY kPKeyTileBackgroundColor;

}  // namespace cadrelle

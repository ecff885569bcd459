#include "support/windows/app_user_model_id.h"

#include <knownfolders.h>
#include <shobjidl.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

#include "support/os/dynamic_export.h"
#include "support/os/shell_bindings.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

constexpr std::wstring_view kDefaultBrowserId = L"DefaultBrowser_NOPUBLISHERID";
constexpr size_t kPublisherIdLength = 13;
constexpr int kTokenSecurityAttributes = 39;

// The layout the system uses for token security attributes (version 1).
struct SecurityAttributeV1 {
  UNICODE_STRING name;
  USHORT valueType;
  USHORT reserved;
  ULONG flags;
  ULONG valueCount;
  union {
    UNICODE_STRING* strings;
    void* any;
  } values;
};
struct SecurityAttributesInformation {
  USHORT version;
  USHORT reserved;
  ULONG attributeCount;
  SecurityAttributeV1* attributes;
};
constexpr USHORT kAttributeString = 3;

std::wstring_view View(const UNICODE_STRING& s) noexcept {
  return s.Buffer ? std::wstring_view(s.Buffer, s.Length / sizeof(wchar_t)) : std::wstring_view();
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) noexcept {
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

bool IdFromToken(HANDLE process, std::wstring& id, bool& isDefaultBrowser) {
  using Query = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  auto query = As<Query>(FindExportByName(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationToken"));
  if (!query) return false;
  HANDLE rawToken = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return false;
  win::Handle token(rawToken);
  ULONG size = 0;
  query(token.get(), kTokenSecurityAttributes, nullptr, 0, &size);
  if (size < sizeof(SecurityAttributesInformation) || size > (1u << 20)) return false;
  std::vector<ULONGLONG> buffer((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
  if (query(token.get(), kTokenSecurityAttributes, buffer.data(), size, &size) < 0) return false;
  const auto* info = reinterpret_cast<const SecurityAttributesInformation*>(buffer.data());
  if (info->attributeCount == 0 || !info->attributes) return false;
  const SecurityAttributeV1& first = info->attributes[0];
  if (!EqualsIgnoreCase(View(first.name), L"WIN://SYSAPPID")) return false;
  if (first.valueType != kAttributeString || first.valueCount < 2 || !first.values.strings) return false;
  id = AppUserModelIdFromSysAppId(View(first.values.strings[0]), View(first.values.strings[1]), isDefaultBrowser);
  return true;
}

}  // namespace

std::wstring NormalizeReportedAppUserModelId(std::wstring_view id, bool& isDefaultBrowser) {
  if (id.starts_with(kDefaultBrowserId)) {
    isDefaultBrowser = true;
    id.remove_prefix(std::min(id.size(), kDefaultBrowserId.size() + 1));
  }
  return std::wstring(id);
}

std::wstring AppUserModelIdFromSysAppId(std::wstring_view packageName, std::wstring_view appName,
                                        bool& isDefaultBrowser) {
  const size_t underscore = packageName.find(L'_');
  std::wstring id(underscore == std::wstring_view::npos ? std::wstring_view() : packageName.substr(0, underscore + 1));
  id += packageName.substr(packageName.size() - std::min(packageName.size(), kPublisherIdLength));
  if (id == kDefaultBrowserId) {
    id.clear();
    isDefaultBrowser = true;
  } else {
    id += L'!';
  }
  id += appName;
  return id;
}

bool GetProcessAppUserModelId(DWORD processId, std::wstring& id, bool& isDefaultBrowser) {
  id.clear();
  isDefaultBrowser = false;
  try {
    win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return false;
    UINT32 length = 0;
    if (GetApplicationUserModelIdDyn(process.get(), &length, nullptr) == ERROR_INSUFFICIENT_BUFFER && length > 0 &&
        length <= 1024) {
      std::wstring buffer(length, L'\0');
      if (GetApplicationUserModelIdDyn(process.get(), &length, buffer.data()) == ERROR_SUCCESS) {
        buffer.resize(std::wcslen(buffer.c_str()));
        id = NormalizeReportedAppUserModelId(buffer, isDefaultBrowser);
        return true;
      }
    }
    return IdFromToken(process.get(), id, isDefaultBrowser);
  } catch (...) {
    id.clear();
    return false;
  }
}

std::wstring GetWindowAppUserModelId(HWND window) {
  try {
    if (IsApplicationFrameWindow(window)) {
      win::ComPtr<IPropertyStore> store;
      if (FAILED(SHGetPropertyStoreForWindowDyn(window, IID_IPropertyStore, store.put_void())) || !store) return {};
      VARIANT value;
      ::VariantInit(&value);
      std::wstring id;
      if (SUCCEEDED(PropertyStoreGetValue(store.get(), kPKeyAppUserModelId, &value)) && value.vt == VT_BSTR &&
          value.bstrVal) {
        id = value.bstrVal;
      }
      ::VariantClear(&value);
      return id;
    }
    if (IsModernAppWindow(window)) {
      DWORD processId = 0;
      ::GetWindowThreadProcessId(window, &processId);
      std::wstring id;
      bool isDefault = false;
      GetProcessAppUserModelId(processId, id, isDefault);
      return id;
    }
  } catch (...) {
  }
  return {};
}

win::ComPtr<IPropertyStore> GetAppItemPropertyStore(const std::wstring& id) {
  if (!OSFlags().IsWin8OrGreater || id.empty()) return {};
  win::ComPtr<IShellItem2> item;
  if (FAILED(SHCreateItemInKnownFolderDyn(FOLDERID_AppsFolder, 0, id.c_str(), IID_IShellItem2, item.put_void())) ||
      !item) {
    return {};
  }
  win::ComPtr<IPropertyStore> store;
  if (FAILED(item->GetPropertyStore(GPS_DEFAULT, IID_IPropertyStore, store.put_void()))) return {};
  return store;
}

win::ComPtr<IPropertyStore> GetWindowAppPropertyStore(HWND window) {
  if (!OSFlags().IsWin8OrGreater) return {};
  try {
    return GetAppItemPropertyStore(GetWindowAppUserModelId(window));
  } catch (...) {
    return {};
  }
}

}  // namespace cadrelle

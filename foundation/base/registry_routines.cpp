#include "foundation/base/registry_routines.h"

#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using RegKey = win::UniqueHandle<win::RegKeyTraits>;

RegKey OpenForRead(HKEY root, std::wstring_view key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, std::wstring(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return {};
  }
  return RegKey(handle);
}

RegKey OpenForWrite(HKEY root, std::wstring_view key) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(root, std::wstring(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return {};
  }
  return RegKey(handle);
}

}  // namespace

bool RegistryReadBool(HKEY root, std::wstring_view key, std::wstring_view name, bool& value) {
  const RegKey k = OpenForRead(root, key);
  if (!k) return false;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(k.get(), std::wstring(name).c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data)) {
    return false;
  }
  value = data != 0;
  return true;
}

bool RegistryReadString(HKEY root, std::wstring_view key, std::wstring_view name,
                        std::wstring& value) {
  const RegKey k = OpenForRead(root, key);
  if (!k) return false;
  const std::wstring valueName(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(k.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  // The value may grow between the two calls; retry with the size the system reports.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(k.get(), valueName.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
      size = bytes;
      continue;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // Stored texts need not be terminated; stop at the first terminator when they are.
    std::wstring text(buffer.data(), bytes / sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    value = std::move(text);
    return true;
  }
  return false;
}

bool RegistryWriteBool(HKEY root, std::wstring_view key, std::wstring_view name, bool value) {
  const RegKey k = OpenForWrite(root, key);
  if (!k) return false;
  const DWORD data = value ? 1 : 0;
  return RegSetValueExW(k.get(), std::wstring(name).c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&data), sizeof(data)) == ERROR_SUCCESS;
}

bool RegistryWriteString(HKEY root, std::wstring_view key, std::wstring_view name,
                         std::wstring_view value) {
  const RegKey k = OpenForWrite(root, key);
  if (!k) return false;
  const std::wstring text(value);
  return RegSetValueExW(k.get(), std::wstring(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(HKEY root, std::wstring_view key, std::wstring_view name) {
  const RegKey k = OpenForWrite(root, key);
  if (!k) return false;
  return RegDeleteValueW(k.get(), std::wstring(name).c_str()) == ERROR_SUCCESS;
}

}  // namespace cadrelle

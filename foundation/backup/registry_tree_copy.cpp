#include "foundation/backup/registry_tree_copy.h"

#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using Key = win::UniqueHandle<win::RegKeyTraits>;

bool CopyTree(HKEY from, HKEY to) {
  DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
  if (::RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool ok = true;
  std::vector<wchar_t> name(maxName + 2);
  std::vector<BYTE> data(maxData + 2);
  for (DWORD i = 0; i < values; ++i) {
    DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
    if (::RegEnumValueW(from, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
        ::RegSetValueExW(to, name.data(), 0, type, data.data(), size) != ERROR_SUCCESS) {
      ok = false;
    }
  }
  std::vector<wchar_t> subkey(maxSubkey + 2);
  for (DWORD i = 0; i < subkeys; ++i) {
    DWORD length = static_cast<DWORD>(subkey.size());
    HKEY source = nullptr, target = nullptr;
    if (::RegEnumKeyExW(from, i, subkey.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        ::RegOpenKeyExW(from, subkey.data(), 0, KEY_READ, &source) != ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    const Key sourceKey(source);
    if (::RegCreateKeyExW(to, subkey.data(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr) !=
        ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    const Key targetKey(target);
    ok = CopyTree(source, target) && ok;
  }
  return ok;
}

}  // namespace

bool CopyRegistryTree(HKEY root, const std::wstring& source, const std::wstring& target) {
  HKEY from = nullptr, to = nullptr;
  if (::RegOpenKeyExW(root, source.c_str(), 0, KEY_READ, &from) != ERROR_SUCCESS) return false;
  const Key fromKey(from);
  if (::RegCreateKeyExW(root, target.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const Key toKey(to);
  return CopyTree(from, to);
}

}  // namespace cadrelle

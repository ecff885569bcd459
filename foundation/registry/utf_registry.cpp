#include "foundation/registry/utf_registry.h"

#include <algorithm>
#include <cstring>

#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

using RegKey = win::UniqueHandle<win::RegKeyTraits>;

std::wstring Quoted(std::wstring_view text, std::wstring_view name) {
  return std::wstring(text) + L" for '" + std::wstring(name) + L"'";
}

[[noreturn]] void ReadError(std::wstring_view name) {
  throw ERegistryException(Quoted(L"Invalid data type", name));
}

TRegDataType DataTypeOf(DWORD type) noexcept {
  switch (type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    default: return TRegDataType::rdUnknown;
  }
}

bool QueryInfo(HKEY key, TRegKeyInfo& info) {
  info = TRegKeyInfo{};
  if (!key) return false;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &info.NumSubKeys, &info.MaxSubKeyLen,
                          nullptr, &info.NumValues, &info.MaxValueLen, &info.MaxDataLen,
                          nullptr, &info.FileTime) == ERROR_SUCCESS;
}

// Names in index order; an entry that cannot be enumerated is skipped.
std::vector<std::wstring> EnumNames(HKEY key, bool subKeys) {
  std::vector<std::wstring> names;
  TRegKeyInfo info;
  if (!QueryInfo(key, info)) return names;
  const DWORD count = subKeys ? info.NumSubKeys : info.NumValues;
  const DWORD maxLen = (subKeys ? info.MaxSubKeyLen : info.MaxValueLen) + 1;
  std::wstring buffer(maxLen + 1, L'\0');
  for (DWORD i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(buffer.size());
    const LONG rc = subKeys ? RegEnumKeyExW(key, i, buffer.data(), &len, nullptr, nullptr,
                                            nullptr, nullptr)
                            : RegEnumValueW(key, i, buffer.data(), &len, nullptr, nullptr,
                                            nullptr, nullptr);
    if (rc == ERROR_SUCCESS) names.emplace_back(buffer.data(), len);
  }
  return names;
}

// The names between backslashes; empty ones are dropped, as the registry reads "A\\B" as "A\B".
std::vector<std::wstring_view> PathSegments(std::wstring_view path) {
  std::vector<std::wstring_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// An empty name, or one of backslashes only, addresses the base key itself: deleting or moving
// it would take the whole root (or the whole current key) with it.
bool AddressesBaseKey(std::wstring_view name) {
  return name.find_first_not_of(L'\\') == std::wstring_view::npos;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring RegistryNameFromUtf8(std::string_view name) {
  if (!IsValidUtf8(name) || name.find('\0') != std::string_view::npos) {
    throw ERegistryException(L"Invalid registry name");
  }
  return Utf8ToWide(name);
}

ERegistryException::ERegistryException(std::wstring message)
    : std::runtime_error(WideToUtf8(message)), message_(std::move(message)) {}

TUTFRegistry::TUTFRegistry() = default;

TUTFRegistry::~TUTFRegistry() {
  CloseKey();
  if (closeRootKey_) RegCloseKey(rootKey_);
}

void TUTFRegistry::SetRootKey(HKEY root) {
  if (root == rootKey_) return;
  if (closeRootKey_) {
    RegCloseKey(rootKey_);
    closeRootKey_ = false;
  }
  rootKey_ = root;
  CloseKey();
}

HKEY TUTFRegistry::BaseKey(bool relative) const noexcept {
  return relative && currentKey_ ? currentKey_ : rootKey_;
}

void TUTFRegistry::CloseKey() noexcept {
  if (currentKey_) RegCloseKey(currentKey_);
  currentKey_ = nullptr;
  currentPath_.clear();
}

void TUTFRegistry::ChangeKey(HKEY key, std::wstring path) noexcept {
  CloseKey();
  currentKey_ = key;
  currentPath_ = std::move(path);
}

HKEY TUTFRegistry::OpenSubKey(std::wstring_view key, REGSAM access) {
  const bool relative = key.empty() || key.front() != L'\\';
  const std::wstring name(relative ? key : key.substr(1));
  HKEY result = nullptr;
  if (RegOpenKeyExW(BaseKey(relative), name.c_str(), 0, access, &result) != ERROR_SUCCESS) {
    return nullptr;
  }
  return result;
}

bool TUTFRegistry::OpenKey(std::wstring_view key, bool canCreate) {
  const bool relative = key.empty() || key.front() != L'\\';
  std::wstring name(relative ? key : key.substr(1));
  HKEY opened = nullptr;
  LONG rc;
  if (!canCreate || name.empty()) {
    rc = RegOpenKeyExW(BaseKey(relative), name.c_str(), 0, access_, &opened);
  } else {
    rc = RegCreateKeyExW(BaseKey(relative), name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         access_, nullptr, &opened, nullptr);
  }
  if (rc != ERROR_SUCCESS) return false;
  // Re-opening the current key itself keeps its path as it is.
  if (currentKey_ && relative) {
    name = name.empty() ? currentPath_ : currentPath_ + L"\\" + name;
  }
  ChangeKey(opened, std::move(name));
  return true;
}

bool TUTFRegistry::OpenKeyReadOnly(std::wstring_view key) {
  const REGSAM saved = access_;
  access_ = KEY_READ;
  if (OpenKey(key, false)) return true;
  access_ = saved;
  return false;
}

bool TUTFRegistry::CreateKey(std::wstring_view key) {
  const bool relative = key.empty() || key.front() != L'\\';
  const std::wstring name(relative ? key : key.substr(1));
  HKEY created = nullptr;
  if (RegCreateKeyExW(BaseKey(relative), name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &created, nullptr) != ERROR_SUCCESS) {
    throw ERegistryException(L"Failed to create key " + std::wstring(key));
  }
  RegCloseKey(created);
  return true;
}

std::wstring TUTFRegistry::FullPath(std::wstring_view key) const {
  const bool relative = key.empty() || key.front() != L'\\';
  std::wstring path;
  if (relative && currentKey_) path = currentPath_ + L"\\";
  path += relative ? key : key.substr(1);
  return path;
}

bool TUTFRegistry::DeleteKey(std::wstring_view key) {
  if (AddressesBaseKey(key)) return false;
  const bool relative = key.empty() || key.front() != L'\\';
  const std::wstring name(relative ? key : key.substr(1));
  if (RegKey target{OpenSubKey(key, access_)}) {
    const HKEY savedKey = currentKey_;
    std::wstring savedPath = currentPath_;
    // Subkeys are deleted relative to the key being deleted, from the last index down.
    currentKey_ = target.get();
    auto names = EnumNames(target.get(), true);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      try {
        DeleteKey(*it);
      } catch (...) {
        currentKey_ = savedKey;
        currentPath_ = std::move(savedPath);
        throw;
      }
    }
    currentKey_ = savedKey;
    currentPath_ = std::move(savedPath);
  }
  return RegDeleteKeyW(BaseKey(relative), name.c_str()) == ERROR_SUCCESS;
}

bool TUTFRegistry::KeyExists(std::wstring_view key) {
  RegKey opened{OpenSubKey(key, access_)};
  return opened.valid();
}

bool TUTFRegistry::GetKeyInfo(TRegKeyInfo& info) { return QueryInfo(currentKey_, info); }

std::vector<std::wstring> TUTFRegistry::GetKeyNames() { return EnumNames(currentKey_, true); }

std::vector<std::wstring> TUTFRegistry::GetValueNames() { return EnumNames(currentKey_, false); }

bool TUTFRegistry::GetDataInfo(std::wstring_view name, TRegDataInfo& info) {
  info = TRegDataInfo{};
  if (!currentKey_) return false;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExW(currentKey_, std::wstring(name).c_str(), nullptr, &type, nullptr,
                       &size) != ERROR_SUCCESS) {
    return false;
  }
  info.RegData = DataTypeOf(type);
  info.DataSize = size;
  return true;
}

int TUTFRegistry::GetDataSize(std::wstring_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? static_cast<int>(info.DataSize) : -1;
}

TRegDataType TUTFRegistry::GetDataType(std::wstring_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.RegData : TRegDataType::rdUnknown;
}

bool TUTFRegistry::ValueExists(std::wstring_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

bool TUTFRegistry::DeleteValue(std::wstring_view name) {
  return currentKey_ &&
         RegDeleteValueW(currentKey_, std::wstring(name).c_str()) == ERROR_SUCCESS;
}

void TUTFRegistry::PutData(std::wstring_view name, const void* buffer, DWORD size, DWORD type) {
  if (!currentKey_ ||
      RegSetValueExW(currentKey_, std::wstring(name).c_str(), 0, type,
                     static_cast<const BYTE*>(buffer), size) != ERROR_SUCCESS) {
    throw ERegistryException(Quoted(L"Failed to set data", name));
  }
}

DWORD TUTFRegistry::GetData(std::wstring_view name, void* buffer, DWORD size,
                            TRegDataType& type) {
  DWORD stored = REG_NONE;
  DWORD read = size;
  if (!currentKey_ || RegQueryValueExW(currentKey_, std::wstring(name).c_str(), nullptr, &stored,
                                       static_cast<BYTE*>(buffer), &read) != ERROR_SUCCESS) {
    throw ERegistryException(Quoted(L"Failed to get data", name));
  }
  type = DataTypeOf(stored);
  return read;
}

void TUTFRegistry::WriteString(std::wstring_view name, std::wstring_view text) {
  const std::wstring data(text);
  PutData(name, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)), REG_SZ);
}

std::wstring TUTFRegistry::ReadString(std::wstring_view name) {
  const int size = GetDataSize(name);
  if (size <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(size) / sizeof(wchar_t) + 1, L'\0');
  TRegDataType type;
  GetData(name, buffer.data(), static_cast<DWORD>(size), type);
  if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) ReadError(name);
  buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
  return buffer;
}

void TUTFRegistry::WriteInteger(std::wstring_view name, int32_t value) {
  PutData(name, &value, sizeof(value), REG_DWORD);
}

int32_t TUTFRegistry::ReadInteger(std::wstring_view name) {
  int32_t value = 0;
  TRegDataType type;
  GetData(name, &value, sizeof(value), type);
  if (type != TRegDataType::rdInteger) ReadError(name);
  return value;
}

void TUTFRegistry::WriteBool(std::wstring_view name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

bool TUTFRegistry::ReadBool(std::wstring_view name) { return ReadInteger(name) != 0; }

void TUTFRegistry::WriteBinaryData(std::wstring_view name, const void* buffer, DWORD size) {
  PutData(name, buffer, size, REG_BINARY);
}

int TUTFRegistry::ReadBinaryData(std::wstring_view name, void* buffer, DWORD size) {
  TRegDataInfo info;
  if (!GetDataInfo(name, info)) return 0;
  if ((info.RegData != TRegDataType::rdBinary && info.RegData != TRegDataType::rdUnknown) ||
      info.DataSize > size) {
    ReadError(name);
  }
  TRegDataType type;
  return static_cast<int>(GetData(name, buffer, info.DataSize, type));
}

void TUTFRegistry::Read8ByteBinary(std::wstring_view name, void* buffer) {
  unsigned char bytes[8] = {};
  TRegDataType type;
  const DWORD read = GetData(name, bytes, sizeof(bytes), type);
  if (type != TRegDataType::rdBinary || read != sizeof(bytes)) ReadError(name);
  std::memcpy(buffer, bytes, sizeof(bytes));
}

void TUTFRegistry::WriteFloat(std::wstring_view name, double value) {
  PutData(name, &value, sizeof(value), REG_BINARY);
}

double TUTFRegistry::ReadFloat(std::wstring_view name) {
  double value = 0;
  Read8ByteBinary(name, &value);
  return value;
}

void TUTFRegistry::WriteDateTime(std::wstring_view name, double oleDate) {
  WriteFloat(name, oleDate);
}

double TUTFRegistry::ReadDateTime(std::wstring_view name) { return ReadFloat(name); }

void TUTFRegistry::WriteCurrency(std::wstring_view name, int64_t scaled) {
  PutData(name, &scaled, sizeof(scaled), REG_BINARY);
}

int64_t TUTFRegistry::ReadCurrency(std::wstring_view name) {
  int64_t value = 0;
  Read8ByteBinary(name, &value);
  return value;
}

void TUTFRegistry::CopyValues(HKEY source, HKEY target) {
  for (const auto& name : EnumNames(source, false)) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(source, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
      continue;
    }
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(source, name.c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
      throw ERegistryException(Quoted(L"Failed to get data", name));
    }
    if (RegSetValueExW(target, name.c_str(), 0, type, data.data(), size) != ERROR_SUCCESS) {
      throw ERegistryException(Quoted(L"Failed to set data", name));
    }
  }
}

void TUTFRegistry::CopyKeys(HKEY source, HKEY target) {
  for (const auto& name : EnumNames(source, true)) {
    RegKey from;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(source, name.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) continue;
    from.reset(opened);
    HKEY created = nullptr;
    if (RegCreateKeyExW(target, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &created, nullptr) != ERROR_SUCCESS) {
      throw ERegistryException(L"Failed to create key " + name);
    }
    RegKey to{created};
    CopyValues(from.get(), to.get());
    CopyKeys(from.get(), to.get());
  }
}

void TUTFRegistry::MoveKey(std::wstring_view oldName, std::wstring_view newName, bool deleteOld,
                           bool overwrite) {
  if (AddressesBaseKey(oldName) || AddressesBaseKey(newName)) return;
  // A target inside its source (or the source itself) would copy without end, or delete what
  // it just wrote.
  const std::wstring sourcePath = FullPath(oldName);
  const std::wstring targetPath = FullPath(newName);
  const auto source = PathSegments(sourcePath);
  const auto target = PathSegments(targetPath);
  if (target.size() >= source.size() &&
      std::equal(source.begin(), source.end(), target.begin(), SameName)) {
    return;
  }
  if (!KeyExists(oldName) || (!overwrite && KeyExists(newName))) return;
  RegKey from{OpenSubKey(oldName, access_)};
  if (!from) return;
  CreateKey(newName);
  RegKey to{OpenSubKey(newName, access_)};
  if (!to) return;
  CopyValues(from.get(), to.get());
  CopyKeys(from.get(), to.get());
  from.reset();
  to.reset();
  if (deleteOld) DeleteKey(oldName);
}

}  // namespace cadrelle

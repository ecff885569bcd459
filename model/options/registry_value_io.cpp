#include "model/options/registry_value_io.h"

#include <cmath>

#include "foundation/registry/utf_registry.h"
#include "foundation/storage/share_aware_write_stream.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The whole text of a redirection file without the line break that ends it. Files are written
// as UTF-8; older ones in the ANSI code page still read. Nothing when the file cannot be read.
std::optional<std::wstring> ReadRedirectionFile(const std::wstring& path) {
  win::UniqueHandle<win::FileHandleTraits> file(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  for (;;) {
    if (!::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  if (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) {
    bytes.resize(bytes.size() - 2);
  } else if (!bytes.empty() && bytes.back() == '\n') {
    bytes.pop_back();
  }
  return IsValidUtf8(bytes) ? Utf8ToWide(bytes) : AnsiToWide(bytes);
}

// Registry texts arrive by restore like documents do: an "@" reference must stay inside the
// configuration folder (no drive, no root, no ".." step), and so must the file an item's name
// makes.
bool StaysInsideFolder(std::wstring_view relative) {
  if (relative.empty() || relative.front() == L'\\' || relative.front() == L'/' ||
      relative.find(L':') != std::wstring_view::npos) {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = relative.find_first_of(L"\\/", start);
    const std::wstring_view part = relative.substr(start, end == std::wstring_view::npos
                                                              ? std::wstring_view::npos
                                                              : end - start);
    if (part == L"..") return false;
    if (end == std::wstring_view::npos) return true;
    start = end + 1;
  }
}

bool IsPlainFileName(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

std::wstring RedirectionFile(const RegistryOptionPlace& place) {
  return place.configFolder + RedirectionReference(place);
}

bool WriteRedirectionFile(const RegistryOptionPlace& place, const std::wstring& text) {
  if (place.configFolder.empty() || !IsPlainFileName(place.valueName)) return false;
  const std::wstring folder = place.configFolder + kRegistryRedirectionFolder;
  if (!FolderExists(folder) && !::CreateDirectoryW(folder.c_str(), nullptr)) return false;
  const std::string bytes = WideToUtf8(text) + "\r\n";
  TShareAwareFileWriteStream stream(RedirectionFile(place));
  stream.Write(bytes.data(), bytes.size());
  stream.Commit();
  return true;
}

std::wstring ReadText(TUTFRegistry& reg, const RegistryOptionPlace& place) {
  std::wstring text = reg.ReadString(place.valueName);
  if (text.empty() || text.front() != L'@') return text;
  const std::wstring relative = text.substr(1);
  if (place.configFolder.empty() || !StaysInsideFolder(relative)) return text;
  const std::wstring path = place.configFolder + relative;
  if (!FileExists(path)) return text;
  return ReadRedirectionFile(path).value_or(std::wstring());
}

// False when the redirection folder or file could not be written.
bool WriteText(TUTFRegistry& reg, const RegistryOptionPlace& place, const std::wstring& text) {
  if (WideToAnsi(text).size() > kRegistryRedirectionLimit) {
    // The file first: when it cannot be written the registry keeps its previous value.
    if (!WriteRedirectionFile(place, text)) return false;
    reg.WriteString(place.valueName, L"@" + RedirectionReference(place));
    return true;
  }
  std::wstring previous;
  if (reg.ValueExists(place.valueName)) {
    try {
      previous = reg.ReadString(place.valueName);
    } catch (const ERegistryException&) {
      // A value of another type is simply replaced.
    }
  }
  reg.WriteString(place.valueName, text);
  if (!previous.empty() && previous.front() == L'@') {
    const std::wstring file = RedirectionFile(place);
    if (FileExists(file)) ::DeleteFileW(file.c_str());
  }
  return true;
}

int64_t ToCurrencyScaled(const Value& value) {
  if (value.kind() == ValueKind::Currency) return value.IntegerPayload();
  return std::llround(value.ToDouble() * 10000.0);
}

}  // namespace

RegistryOptionType RegistryOptionTypeFromText(std::string_view text) {
  struct Entry {
    std::string_view name;
    RegistryOptionType type;
  };
  static constexpr Entry kTypes[] = {
      {"Bool", RegistryOptionType::Bool},         {"Integer", RegistryOptionType::Integer},
      {"Float", RegistryOptionType::Float},       {"String", RegistryOptionType::String},
      {"DateTime", RegistryOptionType::DateTime}, {"Time", RegistryOptionType::Time},
      {"Currency", RegistryOptionType::Currency},
  };
  if (text.empty()) return RegistryOptionType::None;
  for (const auto& entry : kTypes) {
    if (SameTextAscii(text, entry.name)) return entry.type;
  }
  return RegistryOptionType::Unknown;
}

HKEY RegistryRootFromText(std::string_view text) {
  return SameTextAscii(text, "HKEY_LOCAL_MACHINE") ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::wstring RedirectionReference(const RegistryOptionPlace& place) {
  return std::wstring(kRegistryRedirectionFolder) + L"\\" + place.valueName + L".ini";
}

std::optional<Value> ReadRegistryOption(RegistryOptionType type,
                                        const RegistryOptionPlace& place) {
  if (type == RegistryOptionType::None || type == RegistryOptionType::Unknown) return {};
  try {
    TUTFRegistry reg;
    reg.SetRootKey(place.root);
    if (!reg.OpenKeyReadOnly(place.key) || !reg.ValueExists(place.valueName)) return {};
    switch (type) {
      case RegistryOptionType::Bool: return Value(reg.ReadBool(place.valueName));
      case RegistryOptionType::Integer: return Value(reg.ReadInteger(place.valueName));
      case RegistryOptionType::Float: return Value(reg.ReadFloat(place.valueName));
      case RegistryOptionType::String: return Value(ReadText(reg, place));
      case RegistryOptionType::DateTime:
      case RegistryOptionType::Time: return Value::Date(reg.ReadDateTime(place.valueName));
      case RegistryOptionType::Currency:
        return Value::CurrencyScaled(reg.ReadCurrency(place.valueName));
      default: return {};
    }
  } catch (const std::exception&) {
    return {};
  }
}

bool WriteRegistryOption(RegistryOptionType type, const RegistryOptionPlace& place,
                         const Value& value) {
  if (type == RegistryOptionType::None || type == RegistryOptionType::Unknown ||
      value.IsEmpty()) {
    return false;
  }
  try {
    TUTFRegistry reg;
    reg.SetRootKey(place.root);
    if (!reg.OpenKey(place.key, true)) return false;
    switch (type) {
      case RegistryOptionType::Bool: reg.WriteBool(place.valueName, value.ToBool()); break;
      case RegistryOptionType::Integer: reg.WriteInteger(place.valueName, value.ToInt32()); break;
      case RegistryOptionType::Float: reg.WriteFloat(place.valueName, value.ToDouble()); break;
      case RegistryOptionType::String:
        if (!WriteText(reg, place, value.ToWide())) return false;
        break;
      case RegistryOptionType::DateTime:
      case RegistryOptionType::Time: reg.WriteDateTime(place.valueName, value.ToDate()); break;
      case RegistryOptionType::Currency:
        reg.WriteCurrency(place.valueName, ToCurrencyScaled(value));
        break;
      default: return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace cadrelle

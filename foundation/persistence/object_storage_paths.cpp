#include "foundation/persistence/object_storage_paths.h"

#include <windows.h>

#include <array>

#include "foundation/base/paths.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// CON, NUL, COM1 ... name devices in every folder, with any extension.
bool IsDeviceName(std::wstring_view name) {
  const std::wstring_view stem = name.substr(0, name.find(L'.'));
  static constexpr std::array<std::wstring_view, 6> kPlain{L"CON", L"PRN", L"AUX", L"NUL",
                                                           L"CONIN$", L"CONOUT$"};
  for (auto device : kPlain)
    if (SameTextAscii(stem, device)) return true;
  if (stem.size() == 4 && stem[3] >= L'0' && stem[3] <= L'9' &&
      (SameTextAscii(stem.substr(0, 3), L"COM") || SameTextAscii(stem.substr(0, 3), L"LPT")))
    return true;
  return false;
}

bool IsPlainFileName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c < 32) return false;
    if (std::wstring_view(L"\\/:%*?\"<>|").find(c) != std::wstring_view::npos) return false;
  }
  return !IsDeviceName(name);
}

void Refuse(std::string_view text, std::string_view why) {
  AppendInitErrorLogItems({"ObjectModel", "StoragePathRefused", why, text});
}

}  // namespace

bool IsResourceStoragePath(std::string_view text) {
  return text.size() >= 4 && SameTextAscii(text.substr(0, 4), "res:");
}

std::optional<std::wstring> ResolveObjectStoragePath(std::string_view text) {
  const std::wstring path = AnsiToWide(text);
  if (IsResourceStoragePath(text)) {
    if (path.find(L'%') != std::wstring::npos) {
      Refuse(text, "macro in a resource path");
      return std::nullopt;
    }
    return path;
  }
  const std::wstring folder = ConfigFolder();
  const std::wstring name = ExtractFileNameW(path);
  const std::wstring given = ExtractFilePathW(path);
  if (!IsPlainFileName(name) || (!given.empty() && !SameFolder(given, folder))) {
    Refuse(text, "not a file of the configuration folder");
    return std::nullopt;
  }
  if (folder.empty()) {
    Refuse(text, "configuration folder not known");
    return std::nullopt;
  }
  return folder + name;
}

}  // namespace cadrelle

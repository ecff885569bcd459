#include "foundation/backup/backup_files.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "foundation/backup/system_info_log.h"
#include "foundation/base/paths.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); }

bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return Upper(x) == Upper(y);
         });
}

bool IsLeftover(std::wstring_view name) {
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring_view::npos) return false;
  const std::wstring_view extension = name.substr(dot);
  return extension.find(kRestoredSuffix) != std::wstring_view::npos ||
         extension.find(kReplacedSuffix) != std::wstring_view::npos;
}

bool LessText(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_LESS_THAN;
}

// A directory search (FindFirstFile), closed with FindClose.
struct FindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::FindClose(h); }
};

}  // namespace

bool HasShortNameForm(std::wstring_view name) {
  if (name.find(L'~') == std::wstring_view::npos) return false;
  const std::size_t dot = name.find(L'.');
  const std::wstring_view base = name.substr(0, dot);
  const std::wstring_view extension = dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && extension.size() <= 3 && extension.find(L'.') == std::wstring_view::npos;
}

bool MatchesFileMask(std::wstring_view name, std::wstring_view mask) {
  // Iterative match with one backtrack point: the last "*" seen.
  std::size_t n = 0, m = 0, starMask = std::wstring_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == L'?' || Upper(mask[m]) == Upper(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::wstring_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

std::vector<std::wstring> ListFilesForBackup(const std::wstring& folder, const std::wstring& relativeFolder,
                                             const std::wstring& mask) {
  std::vector<std::wstring> names;
  std::wstring search = IncludeTrailingBackslashW(folder);
  if (!relativeFolder.empty()) search += relativeFolder + L"\\";
  WIN32_FIND_DATAW data{};
  win::UniqueHandle<FindHandleTraits> find(::FindFirstFileW((search + mask).c_str(), &data));
  if (!find) return names;
  do {
    const std::wstring name = data.cFileName;
    // The system's own matching also takes short names and longer extensions. A file whose own
    // name has a short name's form is left out: a restore refuses such an entry (it could name
    // another file of the folder), so the archive would not restore at all.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsLeftover(name) || !MatchesFileMask(name, mask) ||
        HasShortNameForm(name)) {
      continue;
    }
    names.push_back(relativeFolder.empty() ? name : relativeFolder + L"\\" + name);
  } while (::FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end(), LessText);
  return names;
}

std::vector<std::wstring> ListConfigFilesForBackup(const std::wstring& configFolder) {
  std::vector<std::wstring> names;
  for (const BackupPattern& pattern : kBackupPatterns) {
    for (std::wstring& name : ListFilesForBackup(configFolder, pattern.folder, pattern.mask)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

void RemoveListedFileNames(std::vector<std::wstring>& names, const std::vector<std::wstring>& extraFiles) {
  std::erase_if(names, [&](const std::wstring& name) {
    return std::any_of(extraFiles.begin(), extraFiles.end(),
                       [&](const std::wstring& extra) { return SameText(name, ExtractFileNameW(extra)); });
  });
}

std::wstring EncodeLinkFileName(const std::wstring& name) {
  if (name.size() < 4 || !SameText(std::wstring_view(name).substr(name.size() - 4), L".lnk")) return name;
  std::wstring encoded = name;
  encoded[encoded.size() - 4] = L'_';
  return encoded;
}

std::wstring DecodeLinkFileName(const std::wstring& name) {
  if (name.size() < 4 || !SameText(std::wstring_view(name).substr(name.size() - 4), L"_lnk")) return name;
  std::wstring decoded = name;
  decoded[decoded.size() - 4] = L'.';
  return decoded;
}

bool IsBackupEntryName(const std::wstring& name) {
  if (name.empty() || name.front() == L'\\' || name.find(L':') != std::wstring::npos ||
      name.find(L'/') != std::wstring::npos) {
    return false;
  }
  const std::size_t slash = name.find(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : name.substr(0, slash);
  const std::wstring file = DecodeLinkFileName(slash == std::wstring::npos ? name : name.substr(slash + 1));
  if (file.empty() || file.find(L'\\') != std::wstring::npos || file == L".." || file == L"." || folder == L".." ||
      folder == L"." || (slash != std::wstring::npos && folder.empty())) {
    return false;
  }
  // A short name reaches whichever file of the folder holds it, whatever its long name: a
  // program, another module's file, or a file of this archive under its own name.
  if (HasShortNameForm(file) || HasShortNameForm(folder) ||
      HasShortNameForm(slash == std::wstring::npos ? name : name.substr(slash + 1))) {
    return false;
  }
  if (folder.empty()) {
    for (const wchar_t* own : {kRegistryDumpName, kMonitorReportName, kSystemInfoLogName}) {
      if (SameText(file, own)) return true;
    }
  }
  return std::any_of(std::begin(kBackupPatterns), std::end(kBackupPatterns), [&](const BackupPattern& pattern) {
    return SameText(folder, pattern.folder) && MatchesFileMask(file, pattern.mask);
  });
}

}  // namespace cadrelle

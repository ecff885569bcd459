#include "model/rules/settings_files.h"

#include <windows.h>

namespace cadrelle {

namespace {

std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int CopySettingsFilesIfMissing(const std::wstring& programFolder, const std::wstring& configFolder,
                               bool withUIPreferences) {
  const std::wstring from = WithBackslash(programFolder);
  const std::wstring to = WithBackslash(configFolder);
  if (from.size() <= 1 || to.size() <= 1 || SameFolder(from, to)) return 0;
  int copied = 0;
  for (const wchar_t* name : {L"WindowRules.ini", L"Options.ini", L"UIPreferences.ini"}) {
    if (!withUIPreferences && std::wstring_view(name) == L"UIPreferences.ini") continue;
    const std::wstring source = from + name;
    // Fails when the target exists: a user's file is never replaced.
    if (IsFile(source) && ::CopyFileW(source.c_str(), (to + name).c_str(), TRUE)) ++copied;
  }
  return copied;
}

}  // namespace cadrelle

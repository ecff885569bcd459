#pragma once
// Files of the repository that tests read (fixtures, the shipped documents and images): ctest
// gives the source folder as a Unix path in CADRELLE_SOURCE_DIR; run by hand without it, a test
// program finds the folder from its own place in <source>/build/<tree>/bin.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle::testing {

// The source folder as Wine sees it ("Z:\..."), without a trailing backslash.
inline std::wstring SourceFolder() {
  std::wstring path;
  if (const wchar_t* source = _wgetenv(L"CADRELLE_SOURCE_DIR"); source && *source) {
    path = source;
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    if (path.front() == L'\\') path = L"Z:" + path;
  } else {
    wchar_t self[MAX_PATH];
    path.assign(self, ::GetModuleFileNameW(nullptr, self, MAX_PATH));
    for (int i = 0; i < 4; ++i) path.resize(path.find_last_of(L'\\'));
  }
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// The Windows path of a file or folder below the source folder, given with '/' or '\'.
inline std::wstring SourcePath(std::string_view relative) {
  std::wstring path = SourceFolder() + L"\\";
  for (const char c : relative) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
  return path;
}

// The bytes of a file below the source folder; empty when it cannot be read.
inline std::string ReadSourceFile(std::string_view relative) {
  win::FileHandle file(::CreateFileW(SourcePath(relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  std::string text;
  if (!file) return text;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

}  // namespace cadrelle::testing

#pragma once
// Removing a test's scratch folder with everything below it.
#include <windows.h>

#include <string>

namespace cadrelle::testing {

// The folder (with a trailing backslash) and everything in it; an empty name removes nothing,
// never the current folder.
inline void RemoveFolderTree(const std::wstring& folder) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveFolderTree(folder + name + L"\\");
      else
        ::DeleteFileW((folder + name).c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace cadrelle::testing

#pragma once
// Shared by the regular-expression tests: where the test program's PCRE library lives, and a
// scope that leaves the process-wide binding as it found it (loaded from there).
#include <windows.h>

#include <string>

#include "support/os/child_process.h"
#include "support/regex/pcre_library.h"

namespace cadrelle::testing_regex {

using cadrelle::ExecutableFolder;

// An empty folder of its own under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, base);
    path_ = std::wstring(base) + L"cadrelle_regex_" + std::to_wstring(::GetCurrentProcessId()) +
            L"_" + std::to_wstring(++counter_) + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path_ + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        ::DeleteFileW((path_ + data.cFileName).c_str());
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::wstring path_;
};

// Unloads the library and forgets folder and provider on entry and exit.
class BindingReset {
 public:
  BindingReset() { Reset(); }
  ~BindingReset() { Reset(); }
  static void Reset() {
    UnloadPcreLibrary();
    SetPcreLibraryFolder(L"");
    SetPcreLibraryFolderProvider(nullptr);
  }
};

}  // namespace cadrelle::testing_regex

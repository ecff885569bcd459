#pragma once
// Scratch places of the options tests: a fresh registry key and a fresh configuration folder
// per test, both removed with everything below them at the end.
#include <windows.h>

#include <string>

#include "support/tests/helpers/folder_tree.h"

namespace cadrelle::optionstest {

inline std::wstring UniqueName(const std::wstring& stem) {
  static LONG counter = 0;
  return stem + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(::InterlockedIncrement(&counter));
}

// HKCU\SOFTWARE\Tarnwell\Cadrelle\Tests\<unique>
class ScratchKey {
 public:
  ScratchKey() : path_(L"SOFTWARE\\Tarnwell\\Cadrelle\\Tests\\" + UniqueName(L"options")) {}
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;
  ~ScratchKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); ::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// A fresh folder under the temporary folder, with a trailing backslash.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + UniqueName(L"cadrelle-options") + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { testing::RemoveFolderTree(path_); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

inline bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  ::CloseHandle(file);
  return bytes;
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  ::CloseHandle(file);
}

}  // namespace cadrelle::optionstest

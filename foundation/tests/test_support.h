#pragma once
// Helpers of the foundation tests: the second process, named events, scratch folders and
// scratch registry keys.
#include <windows.h>

#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::test {

using Handle = win::UniqueHandle<win::KernelHandleTraits>;

// A name no other test run uses.
inline std::wstring UniqueName(const std::wstring& stem) {
  static LONG counter = 0;
  return stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&counter));
}

inline Handle NewEvent(const std::wstring& name) {
  return Handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
}

// Starts foundation_helper.exe (next to the test program) with the given arguments.
inline Handle StartHelper(const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self, n);
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"foundation_helper.exe";
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    return {};
  }
  CloseHandle(pi.hThread);
  return Handle(pi.hProcess);
}

inline DWORD ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

inline std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

// A fresh folder under the temporary folder, removed with its files at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + UniqueName(L"cadrelle-foundation") + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path_ + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
          DeleteFileW((path_ + data.cFileName).c_str());
        }
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// A fresh key under HKCU\SOFTWARE\Tarnwell\Cadrelle\Tests, deleted with its subtree at the end.
class ScratchKey {
 public:
  ScratchKey() : path_(L"SOFTWARE\\Tarnwell\\Cadrelle\\Tests\\" + UniqueName(L"key")) {}
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;
  ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

inline std::string ReadFileBytes(const std::wstring& path) {
  win::UniqueHandle<win::FileHandleTraits> file(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, 0, nullptr));
  if (!file) return {};
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file.get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  return bytes;
}

}  // namespace cadrelle::test

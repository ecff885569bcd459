#pragma once
// A program copied under another executable name into a scratch folder of its own: the hook
// library decides some things by its host's name, so tests run a helper program as a copy.
#include <windows.h>

#include <string>

namespace cadrelle::testing {

class ProgramCopy {
 public:
  ProgramCopy() = default;
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  // Whoever runs the copy ends it before this goes: a running program's file cannot be removed.
  ~ProgramCopy() {
    if (path_.empty()) return;
    ::DeleteFileW(path_.c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }

  // Copies the program (a full path) as name into "<temp>cadrelle-<tag>-<this process id>\";
  // the copy's path, empty when it could not be made.
  std::wstring Make(const std::wstring& program, const std::wstring& name, const std::wstring& tag) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle-" + tag + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    path_ = folder_ + name;
    if (!::CopyFileW(program.c_str(), path_.c_str(), FALSE)) return {};
    return path_;
  }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring folder_, path_;
};

}  // namespace cadrelle::testing

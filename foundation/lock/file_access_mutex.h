#pragma once
// Cross-process lock of one file: a named mutex in the logon session's namespace. The center,
// the configuration program and the center's plug-ins take it around every read, write, copy
// or delete of a shared file so that none of them sees a file half-written by another.
//
// The lock is named after the file name alone (the folder is not part of it) in upper case:
// the same file is called "Options.ini" in one place and "options.ini" in another, and on a
// case-insensitive file system both names must exclude each other.
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TFileAccessMutex {
 public:
  // Builds the lock for the file name part of `path` and acquires it; returns only once the
  // lock is held (or the mutex could not be made, in which case nothing is guarded).
  explicit TFileAccessMutex(std::wstring_view path);
  TFileAccessMutex(const TFileAccessMutex&) = delete;
  TFileAccessMutex& operator=(const TFileAccessMutex&) = delete;
  // Releases what this object still holds, then closes the mutex.
  ~TFileAccessMutex();

  // Waits without time limit. A mutex abandoned by a process that ended while holding it
  // counts as acquired. Does nothing when the mutex could not be made.
  void Acquire();
  // Releases one hold taken through this object; does nothing when it holds none.
  void Release();

  bool IsValid() const noexcept { return mutex_.valid(); }

  // "Local\{product GUID}_FileLock_" + upper-cased file name part of `path`.
  static std::wstring LockName(std::wstring_view path);

 private:
  win::UniqueHandle<win::KernelHandleTraits> mutex_;
  int holds_ = 0;
};

}  // namespace cadrelle

#include "foundation/lock/file_access_mutex.h"

#include <windows.h>

#include "support/os/product_names.h"

namespace cadrelle {

std::wstring TFileAccessMutex::LockName(std::wstring_view path) {
  const auto pos = path.find_last_of(L"\\:");
  std::wstring name(pos == std::wstring_view::npos ? path : path.substr(pos + 1));
  if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return std::wstring(L"Local\\") + kProductGuid + L"_FileLock_" + name;
}

TFileAccessMutex::TFileAccessMutex(std::wstring_view path)
    : mutex_(CreateMutexW(nullptr, FALSE, LockName(path).c_str())) {
  Acquire();
}

TFileAccessMutex::~TFileAccessMutex() {
  while (holds_ > 0) Release();
}

void TFileAccessMutex::Acquire() {
  if (!mutex_) return;
  const DWORD result = WaitForSingleObject(mutex_.get(), INFINITE);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ++holds_;
}

void TFileAccessMutex::Release() {
  if (!mutex_ || holds_ == 0) return;
  ReleaseMutex(mutex_.get());
  --holds_;
}

}  // namespace cadrelle

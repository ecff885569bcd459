#include "support/os/library_thread.h"

#include <atomic>
#include <memory>

#include "support/os/busy_counter.h"
#include "support/os/dpi_awareness.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

struct ThreadRecord {
  LibraryThreadCallback callback = nullptr;
  void* parameter = nullptr;
  HANDLE handle = nullptr;  // closed by the thread itself when the starter did not take it
};

std::atomic<bool> g_failCreation{false};

#if CADRELLE_BITS == 64
constexpr const wchar_t* kLibraryFileName = L"kzremb64.dll";
#else
constexpr const wchar_t* kLibraryFileName = L"kzremb.dll";
#endif

DWORD WINAPI LibraryThreadProc(void* raw) noexcept {
  LibraryThreadCallback callback = nullptr;
  void* parameter = nullptr;
  {
    std::unique_ptr<ThreadRecord> record(static_cast<ThreadRecord*>(raw));
    if (record->handle) ::CloseHandle(record->handle);
    callback = record->callback;
    parameter = record->parameter;
  }
  EnterPerMonitorV2Dpi(nullptr);
  DWORD exitCode = 0;
  try {
    if (callback) exitCode = callback(parameter);
  } catch (...) {
    exitCode = 0;
  }
  UnpinLibrary(true, exitCode);
  return exitCode;  // not reached
}

// Gives back what PinLibrary(true) took, without ending the thread.
void ReleasePin() noexcept {
  DecrementBusyCounter();
  ::FreeLibrary(LibraryModule());
}

}  // namespace

std::intptr_t PinLibrary(bool takeReference) noexcept {
  if (takeReference) {
    HMODULE module = nullptr;
    const bool byAddress = OSFlags().IsWinXPOrGreater &&
                           GetModuleHandleExDyn(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                                reinterpret_cast<LPCSTR>(&PinLibrary), &module);
    // Without GetModuleHandleEx (Windows 2000, or bindings not made yet) load by name.
    if (!byAddress) ::LoadLibraryW(kLibraryFileName);
  }
  return IncrementBusyCounter();
}

std::intptr_t UnpinLibrary(bool releaseReference, DWORD exitCode) noexcept {
  const std::intptr_t count = DecrementBusyCounter();
  if (releaseReference) ::FreeLibraryAndExitThread(LibraryModule(), exitCode);
  return count;
}

bool StartLibraryThread(SECURITY_ATTRIBUTES* security, LibraryThreadCallback callback, void* parameter,
                        HANDLE* handle) noexcept {
  if (handle) *handle = nullptr;
  std::unique_ptr<ThreadRecord> record(new (std::nothrow) ThreadRecord{callback, parameter, nullptr});
  if (!record) return false;
  PinLibrary(true);
  HANDLE thread = nullptr;
  if (!g_failCreation.load()) {
    thread = ::CreateThread(security, 0, &LibraryThreadProc, record.get(), CREATE_SUSPENDED, nullptr);
  }
  if (!thread) {
    // A kept pin would keep the library loaded for the life of the process.
    ReleasePin();
    return false;
  }
  if (handle) {
    *handle = thread;
  } else {
    record->handle = thread;
  }
  record.release();  // the thread frees it
  ::ResumeThread(thread);
  return true;
}

void FailLibraryThreadCreationForTests(bool fail) noexcept { g_failCreation = fail; }

}  // namespace cadrelle

// A small library for the library-thread tests: it starts library threads from inside a DLL,
// so a test can watch the DLL stay loaded while a thread runs and unload once it ends. It also
// exports one function by ordinal only, for the export lookup tests, and tells the module
// its code finds as its own.
#include <windows.h>

#include <cstdint>
#include <stdexcept>

#include "support/os/busy_counter.h"
#include "support/os/library_thread.h"
#include "support/os/system_bindings.h"

namespace {

struct Job {
  HANDLE started;
  HANDLE release;
  int mode;  // 0 returns 7, 1 throws
};

Job g_job{};

DWORD Run(void* raw) {
  auto* job = static_cast<Job*>(raw);
  ::SetEvent(job->started);
  ::WaitForSingleObject(job->release, 30000);
  if (job->mode == 1) throw std::runtime_error("callback failed");
  return 7;
}

}  // namespace

extern "C" {

// Starts one library thread; with wantHandle the thread handle is returned (else 1 / 0).
__declspec(dllexport) HANDLE ProbeStartThread(HANDLE started, HANDLE release, int mode, int wantHandle) {
  static bool bound = false;
  if (!bound) {
    cadrelle::BindSystemFunctions();
    bound = true;
  }
  g_job = Job{started, release, mode};
  HANDLE handle = nullptr;
  const bool ok = cadrelle::StartLibraryThread(nullptr, &Run, &g_job, wantHandle ? &handle : nullptr);
  if (!ok) return nullptr;
  return wantHandle ? handle : reinterpret_cast<HANDLE>(1);
}

__declspec(dllexport) std::intptr_t ProbeBusyCount() { return cadrelle::GetBusyCount(); }

__declspec(dllexport) void ProbeFailCreation(int fail) { cadrelle::FailLibraryThreadCreationForTests(fail != 0); }

__declspec(dllexport) HMODULE ProbeLibraryModule() { return cadrelle::LibraryModule(); }

__declspec(dllexport) int ProbeUnnamed() { return 42; }

}  // extern "C"

#include "support/windows/process_windows.h"

#include <vector>

#include "support/os/dynamic_export.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using NextThreadFn = LONG(NTAPI*)(HANDLE process, HANDLE thread, ACCESS_MASK access, ULONG attributes,
                                  ULONG flags, PHANDLE next);
using ThreadIdFn = DWORD(WINAPI*)(HANDLE thread);

constexpr LONG kNoMoreEntries = static_cast<LONG>(0x8000001AL);
// A process with more threads than this is walked window by window instead.
constexpr std::size_t kMaxThreads = 65536;

struct Bindings {
  NextThreadFn nextThread = nullptr;
  ThreadIdFn threadId = nullptr;
};

// Both from Windows Vista on.
const Bindings& Bound() {
  static const Bindings bound = [] {
    Bindings b;
    b.nextThread = As<NextThreadFn>(FindExportByName(::GetModuleHandleW(L"ntdll.dll"), "NtGetNextThread"));
    b.threadId = As<ThreadIdFn>(FindExportByName(::GetModuleHandleW(L"kernel32.dll"), "GetThreadId"));
    return b;
  }();
  return bound;
}

// The ids of this process's threads; false when they could not all be listed.
bool OwnThreadIds(std::vector<DWORD>& ids) {
  const Bindings& bound = Bound();
  if (!bound.nextThread || !bound.threadId) return false;
  win::Handle thread;
  for (;;) {
    HANDLE next = nullptr;
    const LONG status =
        bound.nextThread(::GetCurrentProcess(), thread.get(), THREAD_QUERY_LIMITED_INFORMATION, 0, 0, &next);
    thread.reset(next);
    if (status == kNoMoreEntries) return true;
    if (status < 0 || !thread) return false;
    const DWORD id = bound.threadId(thread.get());
    if (id == 0 || ids.size() >= kMaxThreads) return false;
    ids.push_back(id);
  }
}

struct Walk {
  WNDENUMPROC proc;
  LPARAM param;
  bool ended = false;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM param) {
  auto& walk = *reinterpret_cast<Walk*>(param);
  if (walk.proc(window, walk.param)) return TRUE;
  walk.ended = true;
  return FALSE;
}

}  // namespace

bool EnumOwnTopLevelWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<DWORD> threads;
  if (!proc || !OwnThreadIds(threads)) return false;
  Walk walk{proc, param};
  for (DWORD thread : threads) {
    ::EnumThreadWindows(thread, &VisitWindow, reinterpret_cast<LPARAM>(&walk));
    if (walk.ended) break;
  }
  return true;
}

}  // namespace cadrelle

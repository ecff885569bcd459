#include "hookengine/threads/thread_hook_list.h"

#include <atomic>
#include <utility>

#include "hookengine/app/embedded_application.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_procs.h"
#include "hookengine/threads/record_table.h"
#include "support/objects/process_current.h"
#include "support/os/busy_counter.h"
#include "support/os/library_module.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

ProcessCurrent<TThreadLocalHookList> g_list;

// Per-thread memory of the answer of HookCurrentThread: the list generation in which the
// thread was found hooked. Every change that can remove a thread's hooks starts a new
// generation, so a stale answer only sends the thread through the list again.
DWORD g_slot = TLS_OUT_OF_INDEXES;
std::atomic<std::uintptr_t> g_generation{1};

// The slot's value of a thread that is ending: destroying its windows may still call a hook
// procedure in it, which must not hook it again.
constexpr std::uintptr_t kThreadEnding = ~std::uintptr_t{0};
// The slot's value while the thread installs its hooks: the installation makes a window and
// WinEvent hooks, which call the hook procedures of this thread again (under Wine the shell
// hook sees the unhook window's creation); those calls must not start a second installation.
constexpr std::uintptr_t kThreadHooking = kThreadEnding - 1;

// Whether a list is published, read before anything else: a process whose dispatcher has no
// rules has no list, and its threads then pay one load per hook call.
std::atomic<bool> g_listPublished{false};

void NewGeneration() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

// Hook records handed to their own thread's unhook window (ServiceMessage 66). Each holds a
// busy count until it is claimed: by the unhook window, by its thread as it ends, by the
// sender when the notice cannot be delivered, or by a sweep once its thread is gone.
RecordTable<TThreadLocalHookListItem>& HandOvers() {
  static RecordTable<TThreadLocalHookListItem> table;
  return table;
}

bool ThreadRuns(DWORD threadId) {
  win::Handle thread(::OpenThread(SYNCHRONIZE, FALSE, threadId));
  return thread && ::WaitForSingleObject(thread.get(), 0) == WAIT_TIMEOUT;
}

// Finishes claimed hand-overs in the calling thread (their own) and gives back their counts.
void FinishHandOvers(std::vector<std::unique_ptr<TThreadLocalHookListItem>> records) {
  for (auto& record : records) {
    try {
      ReleaseHookRecord(*record);
    } catch (...) {
    }
    record.reset();
    DecrementBusyCounter();
  }
}

// Hand-overs whose thread ended: nothing is left to remove, only their counts to give back.
void SweepEndedHandOvers() {
  auto ended = HandOvers().ClaimIf([](const TThreadLocalHookListItem& r) { return !ThreadRuns(r.ThreadId); });
  for (std::size_t i = 0; i < ended.size(); ++i) DecrementBusyCounter();
}

LRESULT CALLBACK UnhookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == Messages().ServiceMessage && wParam == service::RemoveWinEventHooks) {
    // Only a record this library handed over is acted on: any process can post this message.
    std::unique_ptr<TThreadLocalHookListItem> record = HandOvers().Claim(reinterpret_cast<void*>(lParam));
    if (!record) return 0;
    std::vector<std::unique_ptr<TThreadLocalHookListItem>> one;
    one.push_back(std::move(record));
    FinishHandOvers(std::move(one));
    return 1;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HHOOK InstallThreadHook(int kind, void* stub, DWORD threadId) {
#if CADRELLE_BITS == 64
  return ::SetWindowsHookExW(kind, reinterpret_cast<HOOKPROC>(stub), nullptr, threadId);
#else
  return ::SetWindowsHookExA(kind, reinterpret_cast<HOOKPROC>(stub), nullptr, threadId);
#endif
}

HWND CreateUnhookWindow() {
  HWND window = CreateUtilityWindow(WindowMethod{}, HWND_MESSAGE, kUnhookWindowClass, WS_POPUP | WS_DISABLED, 0);
  if (window) ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UnhookWindowProc));
  return window;
}

template <class List>
auto Find(List& list, DWORD threadId) -> decltype(list.data()) {
  for (auto& item : list)
    if (item.ThreadId == threadId) return &item;
  return nullptr;
}

}  // namespace

void ReleaseHookRecord(TThreadLocalHookListItem& record) {
  if (record.ThreadId == 0 || !ThreadRuns(record.ThreadId)) {
    record = TThreadLocalHookListItem{};
    return;
  }
  for (HHOOK& hook : record.LocalWindowsHook)
    if (hook && ::UnhookWindowsHookEx(hook)) hook = nullptr;

  if (record.ThreadId != ::GetCurrentThreadId() && record.UnhookWnd) {
    IncrementBusyCounter();
    const HWND target = record.UnhookWnd;
    void* handed = HandOvers().Add(std::make_unique<TThreadLocalHookListItem>(record));
    record = TThreadLocalHookListItem{};
    // Not delivered (the thread ended after the test above, or its window is gone): the copy
    // and its count come back here, unless the thread's own end claimed them already.
    if (!::SendNotifyMessageA(target, Messages().ServiceMessage, service::RemoveWinEventHooks,
                              reinterpret_cast<LPARAM>(handed))) {
      if (HandOvers().Claim(handed)) DecrementBusyCounter();
    }
    return;
  }
  for (std::size_t i = kThreadWinEventCount; i-- > 0;) {
    if (record.LocalWinEventHook[i]) ::UnhookWinEvent(record.LocalWinEventHook[i]);
    record.LocalWinEventHook[i] = nullptr;
  }
  if (record.UnhookWnd) {
    ::SetWindowLongPtrA(record.UnhookWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultWindowProc(false)));
    DestroyUtilityWindow(record.UnhookWnd);
  }
  record = TThreadLocalHookListItem{};
}

TThreadLocalHookList::~TThreadLocalHookList() { Clear(); }

bool TThreadLocalHookList::HookThread(DWORD threadId) {
  {
    win::CriticalSectionLock lock(lock_);
    if (Find(list_, threadId)) return true;
  }
  TThreadLocalHookListItem item;
  item.ThreadId = threadId;
  if (!CurrentDetectionModes().light) {
    const StubStateRecord* stubs = CurrentProcessStorage().stubState;
    if (!stubs) return false;
    item.LocalWindowsHook[0] = InstallThreadHook(WH_CALLWNDPROC, stubs->StubA, threadId);
    item.LocalWindowsHook[1] = item.LocalWindowsHook[0] ? InstallThreadHook(WH_CALLWNDPROCRET, stubs->StubB, threadId)
                                                        : nullptr;
    if (!item.LocalWindowsHook[1]) {
      ReleaseHookRecord(item);
      return false;
    }
  }
  if (RefPtr<IEmbeddedApplication> application = CurrentEmbeddedApplication()) {
    for (std::size_t i = 0; i < kThreadWinEventCount; ++i) {
      if (!application->NeedWinEventHook(kThreadWinEvents[i])) continue;
      item.LocalWinEventHook[i] = ::SetWinEventHook(kThreadWinEvents[i], kThreadWinEvents[i], LibraryModule(),
                                                    &WinEventProc, ::GetCurrentProcessId(), threadId,
                                                    WINEVENT_INCONTEXT);
      if (!item.LocalWinEventHook[i]) {
        ReleaseHookRecord(item);
        return false;
      }
      if (!item.UnhookWnd) item.UnhookWnd = CreateUnhookWindow();
    }
  }
  {
    win::CriticalSectionLock lock(lock_);
    if (!Find(list_, threadId)) {
      list_.push_back(item);
      item.ThreadId = 0;
    }
  }
  // A call for the same thread that ran inside this one (a hook procedure during the
  // installation) appended first: these duplicates go.
  ReleaseHookRecord(item);
  return true;
}

void TThreadLocalHookList::UnhookThread(DWORD threadId) {
  TThreadLocalHookListItem copy;
  {
    win::CriticalSectionLock lock(lock_);
    TThreadLocalHookListItem* item = Find(list_, threadId);
    if (!item) return;
    copy = *item;
    list_.erase(list_.begin() + (item - list_.data()));
  }
  NewGeneration();
  ReleaseHookRecord(copy);
}

void TThreadLocalHookList::Clear() {
  std::vector<TThreadLocalHookListItem> records;
  NewGeneration();
  {
    win::CriticalSectionLock lock(lock_);
    records.swap(list_);
  }
  for (std::size_t i = records.size(); i-- > 0;) ReleaseHookRecord(records[i]);
  SweepEndedHandOvers();
}

bool TThreadLocalHookList::IsHooked(DWORD threadId) const {
  win::CriticalSectionLock lock(lock_);
  return Find(list_, threadId) != nullptr;
}

bool TThreadLocalHookList::GetRecord(DWORD threadId, TThreadLocalHookListItem& record) const {
  win::CriticalSectionLock lock(lock_);
  const TThreadLocalHookListItem* item = Find(list_, threadId);
  if (item) record = *item;
  return item != nullptr;
}

std::size_t TThreadLocalHookList::Count() const {
  win::CriticalSectionLock lock(lock_);
  return list_.size();
}

void PublishThreadHookList(std::shared_ptr<TThreadLocalHookList> list) {
  NewGeneration();
  const bool published = list != nullptr;
  g_list.Set(std::move(list));
  g_listPublished.store(published, std::memory_order_release);
}

std::shared_ptr<TThreadLocalHookList> CurrentThreadHookList() { return g_list.Get(); }

std::shared_ptr<TThreadLocalHookList> UnpublishThreadHookList() {
  g_listPublished.store(false, std::memory_order_release);
  NewGeneration();
  std::shared_ptr<TThreadLocalHookList> list = g_list.Get();
  g_list.Release();
  return list;
}

bool HookCurrentThread() {
  if (StartPending() || !g_listPublished.load(std::memory_order_acquire)) return false;
  // Without its own slot a thread could not be marked while it installs, and would install
  // again from every hook call the installation causes.
  if (g_slot == TLS_OUT_OF_INDEXES) return false;
  const StubStateRecord* stubs = CurrentProcessStorage().stubState;
  if (!stubs || !stubs->Active) return false;
  const std::uintptr_t generation = g_generation.load(std::memory_order_acquire);
  const auto known = reinterpret_cast<std::uintptr_t>(::TlsGetValue(g_slot));
  if (known == generation) return true;
  if (known == kThreadEnding || known == kThreadHooking) return false;
  const std::shared_ptr<TThreadLocalHookList> list = g_list.Get();
  if (!list) return false;
  ::TlsSetValue(g_slot, reinterpret_cast<void*>(kThreadHooking));
  bool hooked = false;
  try {
    hooked = list->HookThread(::GetCurrentThreadId());
  } catch (...) {
  }
  // A failed installation is tried again on the thread's next hook call.
  ::TlsSetValue(g_slot, reinterpret_cast<void*>(hooked ? generation : 0));
  return hooked;
}

void UnhookCurrentThread() {
  const DWORD self = ::GetCurrentThreadId();
  if (g_slot != TLS_OUT_OF_INDEXES) ::TlsSetValue(g_slot, reinterpret_cast<void*>(kThreadEnding));
  if (const std::shared_ptr<TThreadLocalHookList> list = g_list.Get()) list->UnhookThread(self);
  // Hand-overs to this thread that its unhook window will never see now.
  FinishHandOvers(HandOvers().ClaimIf([self](const TThreadLocalHookListItem& r) { return r.ThreadId == self; }));
}

void InitThreadHookSlot() {
  if (g_slot == TLS_OUT_OF_INDEXES) g_slot = ::TlsAlloc();
}

void FreeThreadHookSlot() {
  if (g_slot == TLS_OUT_OF_INDEXES) return;
  ::TlsFree(g_slot);
  g_slot = TLS_OUT_OF_INDEXES;
}

}  // namespace cadrelle::hook

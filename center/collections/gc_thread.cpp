#include "center/collections/gc_thread.h"

#include <algorithm>

namespace cadrelle::center {

using Guard = win::CriticalSectionLock;

TGCThread::TGCThread(DWORD intervalMs)
    : interval_(intervalMs), stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TGCThread::~TGCThread() {
  Terminate();
  ClearCollections();
}

bool TGCThread::Start() {
  if (thread_ || !stop_) return thread_.valid();
  ::ResetEvent(stop_.get());
  thread_.reset(::CreateThread(nullptr, 0, &TGCThread::Run, this, 0, nullptr));
  return thread_.valid();
}

void TGCThread::Terminate() {
  if (!thread_) return;
  ::SetEvent(stop_.get());
  if (::GetThreadId(thread_.get()) != ::GetCurrentThreadId()) ::WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
}

void TGCThread::AddCollection(RefPtr<IGCCollection> collection) {
  if (!collection) return;
  Guard guard(lock_);
  collections_.push_back(std::move(collection));
}

void TGCThread::RemoveCollection(IGCCollection* collection) {
  RefPtr<IGCCollection> removed;
  Guard guard(lock_);
  const auto found = std::find_if(collections_.begin(), collections_.end(),
                                  [&](const RefPtr<IGCCollection>& c) { return c.get() == collection; });
  if (found == collections_.end()) return;
  removed = std::move(*found);  // released after the lock: it may be the last reference
  collections_.erase(found);
}

void TGCThread::ClearCollections() {
  std::vector<RefPtr<IGCCollection>> removed;
  Guard guard(lock_);
  removed.swap(collections_);
}

std::size_t TGCThread::CollectionCount() {
  Guard guard(lock_);
  return collections_.size();
}

std::vector<RefPtr<IGCCollection>> TGCThread::SnapshotCollections() {
  Guard guard(lock_);
  return collections_;
}

void TGCThread::Sweep() {
  if (CollectionCount() == 0) return;
  for (const RefPtr<IGCCollection>& collection : SnapshotCollections()) {
    try {
      collection->Collect();
    } catch (...) {
      // One failing collection does not stop the sweeping of the others.
    }
  }
}

DWORD WINAPI TGCThread::Run(void* self) {
  auto* thread = static_cast<TGCThread*>(self);
  while (::WaitForSingleObject(thread->stop_.get(), thread->interval_) == WAIT_TIMEOUT) thread->Sweep();
  return 0;
}

TGCThread& ProcessSweeper() {
  static TGCThread sweeper(1000);
  static const bool started = sweeper.Start();
  (void)started;
  return sweeper;
}

HANDLE GCThreadHandle() { return ProcessSweeper().Handle(); }

}  // namespace cadrelle::center

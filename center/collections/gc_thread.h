#pragma once
// The sweeper: a thread that, every interval, takes a snapshot of the registered collections
// and sweeps each outside its own lock (so a collection may unregister while another is swept).
#include <windows.h>

#include <vector>

#include "center/collections/gc_collection.h"
#include "support/win/critical_section.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

class TGCThread {
 public:
  explicit TGCThread(DWORD intervalMs);
  TGCThread(const TGCThread&) = delete;
  TGCThread& operator=(const TGCThread&) = delete;
  ~TGCThread();  // terminates and waits

  bool Start();
  void Terminate();

  // No duplicate test: a collection registered twice is swept twice per tick.
  void AddCollection(RefPtr<IGCCollection> collection);
  // Removes the first registration of the collection.
  void RemoveCollection(IGCCollection* collection);
  void ClearCollections();
  std::size_t CollectionCount();
  std::vector<RefPtr<IGCCollection>> SnapshotCollections();

  HANDLE Handle() const { return thread_.get(); }
  DWORD Interval() const { return interval_; }

 private:
  static DWORD WINAPI Run(void* self);
  void Sweep();

  DWORD interval_;
  win::CriticalSection lock_;
  std::vector<RefPtr<IGCCollection>> collections_;
  win::Handle stop_;
  win::Handle thread_;
};

// The process-wide sweeper (1000 ms), made and started on first use.
TGCThread& ProcessSweeper();
// Its thread handle (the center sets its affinity).
HANDLE GCThreadHandle();

}  // namespace cadrelle::center

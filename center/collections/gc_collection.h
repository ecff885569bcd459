#pragma once
// Swept collections: thread-safe keyed lists of items that belong to other processes (client
// processes, foreign windows) and can vanish without notice. The sweeper thread (gc_thread.h)
// asks every registered collection once a second to drop its dead items and tell its receiver.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "support/objects/ref_ptr.h"
#include "support/win/critical_section.h"

namespace cadrelle::center {

class IGCCollectionItem : public virtual IUnknownLike {
 public:
  virtual bool IsAlive() = 0;
};

class IGCCollection;

class IGCNotificationReceiver : public virtual IUnknownLike {
 public:
  virtual void ItemAdded(IGCCollectionItem* item) = 0;
  virtual void ItemRemoved(IGCCollectionItem* item) = 0;
};

class IGCNotificationReceiverEx : public virtual IUnknownLike {
 public:
  virtual void ItemAdded(IGCCollection* collection, IGCCollectionItem* item) = 0;
  virtual void ItemRemoved(IGCCollection* collection, IGCCollectionItem* item) = 0;
};

struct GCSnapshotEntry {
  RefPtr<IGCCollectionItem> item;
  std::optional<std::int32_t> key;  // nullopt: a generated key
};
using GCSnapshot = std::vector<GCSnapshotEntry>;
// Gives the key an item is stored under in a snapshot; false: a generated key.
using GCKeyFunction = std::function<bool(IGCCollectionItem* item, std::int32_t& key)>;

class IGCCollection : public virtual IUnknownLike {
 public:
  // Stores the receiver and registers the collection with the sweeper.
  virtual void StartCollecting(RefPtr<IGCNotificationReceiver> receiver) = 0;
  virtual void StartCollectingEx(RefPtr<IGCNotificationReceiverEx> receiver) = 0;
  // Removes one registration and releases both receivers.
  virtual void StopCollecting() = 0;
  virtual void Clear() = 0;  // no notices
  virtual bool Contains(std::int32_t key) = 0;
  // Adds a live item under the key and tells ItemAdded; returns the item now stored under the
  // key (the earlier one when the key was taken: then nothing is added or told). A missing or
  // dead item is not added and nobody is told; the result is the given item.
  virtual RefPtr<IGCCollectionItem> Add(RefPtr<IGCCollectionItem> item, std::int32_t key) = 0;
  virtual bool Remove(std::int32_t key) = 0;        // tells ItemRemoved
  virtual bool Delete(std::size_t position) = 0;    // tells ItemRemoved
  virtual GCSnapshot Snapshot(const GCKeyFunction& keyFunction = {}) = 0;
  virtual void Lock() = 0;  // for several calls that must see one state
  virtual void Unlock() = 0;
  virtual std::size_t Count() = 0;
  virtual RefPtr<IGCCollectionItem> GetItem(std::int32_t key) = 0;
  // One sweep: every dead item leaves with exactly one ItemRemoved.
  virtual void Collect() = 0;
};

// An item that is always alive; derive and override IsAlive.
class TGCCollectionItem : public RefCounted<IGCCollectionItem> {
 public:
  bool IsAlive() override { return true; }
};

class TGCThread;

class TGCObjectCollection : public RefCounted<IGCCollection> {
 public:
  // Registers with the process-wide sweeper, or with the one given (tests).
  explicit TGCObjectCollection(TGCThread* sweeper = nullptr);

  void StartCollecting(RefPtr<IGCNotificationReceiver> receiver) override;
  void StartCollectingEx(RefPtr<IGCNotificationReceiverEx> receiver) override;
  void StopCollecting() override;
  void Clear() override;
  bool Contains(std::int32_t key) override;
  RefPtr<IGCCollectionItem> Add(RefPtr<IGCCollectionItem> item, std::int32_t key) override;
  bool Remove(std::int32_t key) override;
  bool Delete(std::size_t position) override;
  GCSnapshot Snapshot(const GCKeyFunction& keyFunction = {}) override;
  void Lock() override;
  void Unlock() override;
  std::size_t Count() override;
  RefPtr<IGCCollectionItem> GetItem(std::int32_t key) override;
  void Collect() override;

 private:
  struct Entry {
    std::int32_t key;
    RefPtr<IGCCollectionItem> item;
  };
  void NotifyAdded(IGCCollectionItem* item);
  void NotifyRemoved(IGCCollectionItem* item);
  // Removes the entry; a sweep that is telling about the item tells alone.
  void RemoveAt(std::size_t index, bool notify);
  bool IsClaimed(const IGCCollectionItem* item) const;

  TGCThread* sweeper_;
  win::CriticalSection lock_;
  std::vector<Entry> items_;
  std::vector<const IGCCollectionItem*> claimed_;  // dead items a sweep is telling about
  RefPtr<IGCNotificationReceiver> receiver_;
  RefPtr<IGCNotificationReceiverEx> receiverEx_;
};

}  // namespace cadrelle::center

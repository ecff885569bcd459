#include "center/collections/gc_collection.h"

#include <algorithm>

#include "center/collections/gc_thread.h"

namespace cadrelle::center {

using Guard = win::CriticalSectionLock;

TGCObjectCollection::TGCObjectCollection(TGCThread* sweeper) : sweeper_(sweeper) {}

void TGCObjectCollection::StartCollecting(RefPtr<IGCNotificationReceiver> receiver) {
  {
    Guard guard(lock_);
    receiver_ = std::move(receiver);
  }
  (sweeper_ ? *sweeper_ : ProcessSweeper()).AddCollection(this);
}

void TGCObjectCollection::StartCollectingEx(RefPtr<IGCNotificationReceiverEx> receiver) {
  {
    Guard guard(lock_);
    receiverEx_ = std::move(receiver);
  }
  (sweeper_ ? *sweeper_ : ProcessSweeper()).AddCollection(this);
}

void TGCObjectCollection::StopCollecting() {
  (sweeper_ ? *sweeper_ : ProcessSweeper()).RemoveCollection(this);
  RefPtr<IGCNotificationReceiver> receiver;
  RefPtr<IGCNotificationReceiverEx> receiverEx;
  {
    Guard guard(lock_);
    receiver.swap(receiver_);
    receiverEx.swap(receiverEx_);
  }
  // Released outside the lock: a receiver's end may reach back into the collection.
}

void TGCObjectCollection::NotifyAdded(IGCCollectionItem* item) {
  if (receiver_)
    receiver_->ItemAdded(item);
  else if (receiverEx_)
    receiverEx_->ItemAdded(this, item);
}

void TGCObjectCollection::NotifyRemoved(IGCCollectionItem* item) {
  if (receiver_)
    receiver_->ItemRemoved(item);
  else if (receiverEx_)
    receiverEx_->ItemRemoved(this, item);
}

bool TGCObjectCollection::IsClaimed(const IGCCollectionItem* item) const {
  return std::find(claimed_.begin(), claimed_.end(), item) != claimed_.end();
}

void TGCObjectCollection::RemoveAt(std::size_t index, bool notify) {
  RefPtr<IGCCollectionItem> item = items_[index].item;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  if (notify && !IsClaimed(item.get())) NotifyRemoved(item.get());
}

void TGCObjectCollection::Clear() {
  std::vector<Entry> gone;
  {
    Guard guard(lock_);
    gone.swap(items_);
  }
}

bool TGCObjectCollection::Contains(std::int32_t key) {
  Guard guard(lock_);
  return std::any_of(items_.begin(), items_.end(), [&](const Entry& e) { return e.key == key; });
}

RefPtr<IGCCollectionItem> TGCObjectCollection::Add(RefPtr<IGCCollectionItem> item, std::int32_t key) {
  if (!item || !item->IsAlive()) return item;
  Guard guard(lock_);
  for (const Entry& e : items_)
    if (e.key == key) return e.item;
  items_.push_back({key, item});
  NotifyAdded(item.get());
  return item;
}

bool TGCObjectCollection::Remove(std::int32_t key) {
  Guard guard(lock_);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].key != key) continue;
    RemoveAt(i, true);
    return true;
  }
  return false;
}

bool TGCObjectCollection::Delete(std::size_t position) {
  Guard guard(lock_);
  if (position >= items_.size()) return false;
  RemoveAt(position, true);
  return true;
}

GCSnapshot TGCObjectCollection::Snapshot(const GCKeyFunction& keyFunction) {
  Guard guard(lock_);
  GCSnapshot snapshot;
  snapshot.reserve(items_.size());
  for (const Entry& e : items_) {
    std::int32_t key = 0;
    if (keyFunction && keyFunction(e.item.get(), key))
      snapshot.push_back({e.item, key});
    else
      snapshot.push_back({e.item, std::nullopt});
  }
  return snapshot;
}

void TGCObjectCollection::Lock() { lock_.Enter(); }

void TGCObjectCollection::Unlock() { lock_.Leave(); }

std::size_t TGCObjectCollection::Count() {
  Guard guard(lock_);
  return items_.size();
}

RefPtr<IGCCollectionItem> TGCObjectCollection::GetItem(std::int32_t key) {
  Guard guard(lock_);
  for (const Entry& e : items_)
    if (e.key == key) return e.item;
  return nullptr;
}

void TGCObjectCollection::Collect() {
  GCSnapshot snapshot;
  {
    Guard guard(lock_);
    if (items_.empty()) return;
  }
  snapshot = Snapshot();
  for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
    IGCCollectionItem* item = entry->item.get();
    if (item->IsAlive()) continue;
    // Claimed under the lock, so that exactly one party tells about the item: a concurrent
    // sweep skips it, and Remove/Delete take it out without a second notice.
    {
      Guard guard(lock_);
      const bool present =
          std::any_of(items_.begin(), items_.end(), [&](const Entry& e) { return e.item.get() == item; });
      if (!present || IsClaimed(item)) continue;
      claimed_.push_back(item);
    }
    RefPtr<IGCNotificationReceiver> receiver;
    RefPtr<IGCNotificationReceiverEx> receiverEx;
    {
      Guard guard(lock_);
      receiver = receiver_;
      receiverEx = receiverEx_;
    }
    try {
      if (receiver)
        receiver->ItemRemoved(item);
      else if (receiverEx)
        receiverEx->ItemRemoved(this, item);
    } catch (...) {
      // A failing receiver must not keep the dead item in the list.
    }
    Guard guard(lock_);
    claimed_.erase(std::find(claimed_.begin(), claimed_.end(), item));
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Entry& e) { return e.item.get() == item; });
    if (found != items_.end()) items_.erase(found);
  }
}

}  // namespace cadrelle::center

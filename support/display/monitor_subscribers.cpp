#include "support/display/monitor_subscribers.h"

#include <utility>

namespace cadrelle {

void TMMSubscriberList::Add(const RefPtr<IMMCenterSubscriber>& subscriber) {
  if (!subscriber) return;
  win::CriticalSectionLock lock(lock_);
  subscribers_.Add(subscriber, true);
}

void TMMSubscriberList::Remove(const IMMCenterSubscriber* subscriber) {
  RefPtr<IMMCenterSubscriber> gone;  // released outside the lock
  win::CriticalSectionLock lock(lock_);
  for (int i = subscribers_.Count() - 1; i >= 0; --i) {
    if (subscribers_.GetItemsI(i).get() != subscriber) continue;
    gone = subscribers_.GetItemsI(i);
    subscribers_.Delete(i);
    break;
  }
}

std::vector<RefPtr<IMMCenterSubscriber>> TMMSubscriberList::Copy() const {
  std::vector<RefPtr<IMMCenterSubscriber>> copy;
  win::CriticalSectionLock lock(lock_);
  copy.reserve(static_cast<std::size_t>(subscribers_.Count()));
  for (int i = 0; i < subscribers_.Count(); ++i) copy.push_back(subscribers_.GetItemsI(i));
  return copy;
}

void TMMSubscriberList::AddAll(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  win::CriticalSectionLock lock(lock_);
  for (const auto& subscriber : subscribers)
    if (subscriber) subscribers_.Add(subscriber, true);
}

void TMMSubscriberList::ReplaceAll(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  TInterfaceCollection<IMMCenterSubscriber> former;  // released outside the lock
  win::CriticalSectionLock lock(lock_);
  former = std::move(subscribers_);
  for (const auto& subscriber : subscribers)
    if (subscriber) subscribers_.Add(subscriber, true);
}

void TMMSubscriberList::Notify(TMMCenterUpdateType reason) const {
  for (const auto& subscriber : Copy()) subscriber->OnMMCenterUpdate(reason);
}

}  // namespace cadrelle

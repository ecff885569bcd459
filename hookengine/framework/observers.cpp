#include "hookengine/framework/observers.h"

#include <vector>

namespace cadrelle::hook {

TPublisher::TPublisher() : observers_(MakeRef<TObservers>()) { SetName("Publisher"); }

void TPublisher::Done() {
  observers_->Clear();
  owner_.reset();
}

void TPublisher::Detach(const IEAObserver* observer) {
  const int index = observers_->GetItemIndex(observer);
  if (index >= 0) observers_->Delete(index);
}

void TPublisher::OnUpdate() {
  std::vector<RefPtr<IEAObserver>> snapshot;
  snapshot.reserve(static_cast<std::size_t>(observers_->Count()));
  for (int i = 0; i < observers_->Count(); ++i) snapshot.push_back(observers_->GetItems(i));
  RefPtr<IPublisher> self(this);  // an observer may drop the action, and with it this publisher
  for (const auto& observer : snapshot)
    if (observer) observer->OnUpdate(this);
}

}  // namespace cadrelle::hook

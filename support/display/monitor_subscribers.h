#pragma once
// The subscriber list that the programs' monitor model and the hook library's monitor client
// both keep. Notifications run over a copy taken under the lock, so a subscriber may subscribe
// or unsubscribe from inside its call; references leave the list outside the lock, since a
// subscriber's last release may run code that reaches the list again.
#include <vector>

#include "support/collections/interface_collection.h"
#include "support/display/monitor_model_types.h"
#include "support/objects/ref_ptr.h"
#include "support/win/critical_section.h"

namespace cadrelle {

class TMMSubscriberList {
 public:
  void Add(const RefPtr<IMMCenterSubscriber>& subscriber);
  // Removes the last added entry of this very subscriber, if any.
  void Remove(const IMMCenterSubscriber* subscriber);
  std::vector<RefPtr<IMMCenterSubscriber>> Copy() const;
  // Adds every one of the list (empty entries left out) after those already there.
  void AddAll(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers);
  // Replaces the entries by the list (empty entries left out).
  void ReplaceAll(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers);
  void Notify(TMMCenterUpdateType reason) const;

 private:
  mutable win::CriticalSection lock_;
  TInterfaceCollection<IMMCenterSubscriber> subscribers_;
};

}  // namespace cadrelle

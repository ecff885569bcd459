#include "support/components/component.h"

#include <algorithm>

namespace cadrelle {
namespace {

bool Erase(std::vector<TComponent*>& list, TComponent* component) noexcept {
  auto it = std::find(list.begin(), list.end(), component);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
  if (HasState(csLoading)) component->BeginLoading();
  try {
    Notification(component, TOperation::opInsert);
  } catch (...) {
    // The new component's constructor fails with this, so its destructor never runs.
    components_.pop_back();
    component->owner_ = nullptr;
    throw;
  }
}

TComponent::~TComponent() {
  // Also reached without FreeComponent (a subclass destroying a member component): the same
  // steps, each done once.
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const noexcept {
  if (index < 0 || index >= ComponentCount()) return nullptr;
  return components_[static_cast<std::size_t>(index)];
}

void TComponent::SetStateFlag(TComponentState flag, bool on) noexcept {
  state_ = on ? (state_ | flag) : (state_ & ~flag);
}

void TComponent::BeginLoading() noexcept {
  SetStateFlag(csLoading, true);
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
  // Owned components first: a component's Loaded step may rely on what it owns being ready.
  // A Loaded step may free other components: each is visited only while still owned here.
  const std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->EndLoading();
  if (HasState(csLoading)) Loaded();
}

void TComponent::Loaded() { SetStateFlag(csLoading, false); }

void TComponent::SetDesigning(bool on) noexcept {
  SetStateFlag(csDesigning, on);
  for (TComponent* c : components_) c->SetDesigning(on);
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) != freeNotifies_.end()) return;
  freeNotifies_.push_back(other);
  try {
    other->freeNotifies_.push_back(this);
  } catch (...) {
    freeNotifies_.pop_back();
    throw;
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) noexcept {
  if (!other) return;
  Erase(freeNotifies_, other);
  Erase(other->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove) Erase(freeNotifies_, component);
}

void TComponent::Destroying() noexcept {
  if (HasState(csDestroying)) return;
  SetStateFlag(csDestroying, true);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::RemoveFreeNotifications() noexcept {
  // A peer may drop other links while it is told (a menu that loses its image list
  // unregisters from it), so the list is taken apart one entry at a time.
  while (!freeNotifies_.empty()) {
    TComponent* peer = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(peer->freeNotifies_, this);
    try {
      peer->Notification(this, TOperation::opRemove);
    } catch (...) {
      // A peer that fails to forget this component must not stop its destruction.
    }
  }
}

void TComponent::DestroyComponents() noexcept {
  while (!components_.empty()) FreeComponent(components_.back());
}

void TComponent::RemoveComponent(TComponent* component) noexcept {
  if (!Erase(components_, component)) return;
  component->owner_ = nullptr;
  try {
    Notification(component, TOperation::opRemove);
  } catch (...) {
  }
}

void FreeComponent(TComponent* component) noexcept {
  if (!component) return;
  component->Destroying();
  component->RemoveFreeNotifications();
  delete component;
}

}  // namespace cadrelle

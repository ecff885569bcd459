#pragma once
// Publishers and observers: each action owns a publisher, and the agents that drive it attach
// as observers when they bind, so that a button can redraw when the action's state changes.
// Used on the window's thread only.
#include <string_view>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/item_collections.h"

namespace cadrelle::hook {

class IPublisher;

class IEAObserver : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{51EEC09F-9306-417D-ACD5-C125E6202977}";
  virtual void OnUpdate(IPublisher* publisher) = 0;
};

// Observers in attach order under generated keys; one reference per entry. The same observer
// may be held twice.
class IObservers : public virtual ICollection {
 public:
  static constexpr std::string_view kIID = "{7C333FCD-B2C1-4110-B209-58E2DE9E4DFF}";
  // Position of the first entry holding this very observer, -1 when none.
  virtual int GetItemIndex(const IEAObserver* observer) const = 0;
  virtual RefPtr<IEAObserver> GetItems(int position) const = 0;
  virtual bool Add(const RefPtr<IEAObserver>& observer) = 0;
};

class TObservers : public TAbstractCollection<IEAObserver, IObservers> {
 public:
  int GetItemIndex(const IEAObserver* observer) const override {
    return items_.GetItemIndex(observer);
  }
  RefPtr<IEAObserver> GetItems(int position) const override {
    return items_.GetItemsI(position);
  }
  bool Add(const RefPtr<IEAObserver>& observer) override {
    if (!observer) return false;
    items_.Add(observer, true);
    return true;
  }
};

class IPublisher : public virtual ISlave {
 public:
  static constexpr std::string_view kIID = "{1ED44137-DA37-4DCD-BCD6-74B2CAF76386}";
  virtual RefPtr<IItem> GetSubject() const = 0;
  virtual RefPtr<IObservers> GetObservers() const = 0;
  virtual void Attach(const RefPtr<IEAObserver>& observer) = 0;
  virtual void Detach(const IEAObserver* observer) = 0;
  // Calls every observer's OnUpdate, in attach order.
  virtual void OnUpdate() = 0;
};

// Named "Publisher"; its owner is the action (GetSubject). The owner reference and the
// observers' references form cycles with the action and its agents: the action's Done calls
// the publisher's Done, which drops both.
class TPublisher : public TAbstractItem, public virtual IPublisher {
 public:
  TPublisher();

  void Init(const RefPtr<IItem>& owner) override { owner_ = owner; }
  void Done() override;
  void Bind() override {}
  void Unbind() override {}
  RefPtr<IItem> GetOwner() const override { return owner_; }

  RefPtr<IItem> GetSubject() const override { return owner_; }
  RefPtr<IObservers> GetObservers() const override { return observers_; }
  void Attach(const RefPtr<IEAObserver>& observer) override { observers_->Add(observer); }
  void Detach(const IEAObserver* observer) override;
  // Notifies over a snapshot of the list: an observer that attaches or detaches from inside
  // its notification neither skips nor repeats another, and the new list counts from the
  // next notification on.
  void OnUpdate() override;

 private:
  RefPtr<IItem> owner_;
  RefPtr<TObservers> observers_;
};

}  // namespace cadrelle::hook

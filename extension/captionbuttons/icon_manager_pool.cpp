#include "extension/captionbuttons/icon_manager_pool.h"

#include <algorithm>

#include "support/text/brace_lists.h"
#include "support/text/packed_values.h"
#include "support/windows/window_dpi.h"

namespace cadrelle::hook {
namespace {

using Lock = win::CriticalSectionLock;

// The unit's pool variable.
class PoolSlot {
 public:
  RefPtr<TIconManagerPool> Get() {
    Lock lock(lock_);
    return pool_;
  }
  void Set(RefPtr<TIconManagerPool> pool) {
    RefPtr<TIconManagerPool> old;
    {
      Lock lock(lock_);
      old = std::exchange(pool_, std::move(pool));
    }
  }
  void Withdraw(const IIconPoolControl* pool) {
    // The pool goes after the lock: its destructor tells the subscribers.
    RefPtr<TIconManagerPool> old;
    {
      Lock lock(lock_);
      if (pool_ && static_cast<const IIconPoolControl*>(pool_.get()) == pool) old = std::exchange(pool_, nullptr);
    }
  }

 private:
  win::CriticalSection lock_;
  RefPtr<TIconManagerPool> pool_;
};

PoolSlot g_pool;

RefPtr<IIconPoolControl> CreatePool() {
  RefPtr<TIconManagerPool> pool = MakeRef<TIconManagerPool>(true);
  g_pool.Set(pool);
  return pool;
}

void WithdrawPool(const IIconPoolControl* pool) { g_pool.Withdraw(pool); }

}  // namespace

TIconManagerPool::TIconManagerPool(bool imagesFromSkins)
    : systemDpi_(static_cast<int>(GetSystemDpi())), imagesFromSkins_(imagesFromSkins) {}

TIconManagerPool::~TIconManagerPool() {
  std::vector<RefPtr<ISkinChangeSubscriber>> subscribers;
  {
    Lock lock(lock_);
    subscribers.swap(subscribers_);
    sets_.clear();
  }
  for (auto it = subscribers.rbegin(); it != subscribers.rend(); ++it) {
    try {
      (*it)->OnDestroy();
    } catch (...) {
    }
  }
}

std::vector<RefPtr<ISkinChangeSubscriber>> TIconManagerPool::SubscribersCopy() {
  Lock lock(lock_);
  return subscribers_;
}

void TIconManagerPool::NotifySkinChanged(const std::string& name) {
  for (const auto& subscriber : SubscribersCopy()) {
    try {
      subscriber->OnSkinChanged(name);
    } catch (...) {
    }
  }
}

RefPtr<TIconManager> TIconManagerPool::GetIconManager(std::string_view name) {
  Lock lock(lock_);
  for (const auto& set : sets_)
    if (SameTextAscii(set->Name(), name)) return set;
  return nullptr;
}

std::vector<std::string> TIconManagerPool::SkinNames() {
  Lock lock(lock_);
  std::vector<std::string> names;
  for (const auto& set : sets_) names.push_back(set->Name());
  return names;
}

void TIconManagerPool::SetIconManagerParamsString(const std::string& paramsString, int centerDpi) {
  TTwoArrayOfAnsiString pairs;
  UnpackAnsiPairs(paramsString, pairs);
  std::vector<std::string> changed;
  std::vector<std::string> gone;
  {
    Lock lock(lock_);
    std::vector<bool> processed(sets_.size(), false);
    for (const auto& pair : pairs) {
      const std::string& name = pair.name;
      const std::string& iconList = pair.value;
      std::size_t index = 0;
      while (index < sets_.size() && !SameTextAscii(sets_[index]->Name(), name)) ++index;
      if (index < sets_.size()) {
        processed[index] = true;
        const TIconManager& current = *sets_[index];
        if (current.CurrentIconString() == iconList && current.CurrentDPI() == centerDpi) continue;
      }
      // A set that changes is made anew: whoever holds the old one reads it undisturbed.
      RefPtr<TIconManager> set = MakeRef<TIconManager>(name);
      set->SetIconList(iconList, centerDpi, systemDpi_);
      if (imagesFromSkins_) set->TakeUnusableImagesFromSkin();
      if (index < sets_.size()) {
        sets_[index] = set;
      } else {
        sets_.push_back(set);
        processed.push_back(true);
      }
      changed.push_back(name);
    }
    for (std::size_t i = sets_.size(); i-- > 0;) {
      if (processed[i]) continue;
      gone.push_back(sets_[i]->Name());
      sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const std::string& name : changed) NotifySkinChanged(name);
  for (const std::string& name : gone) NotifySkinChanged(name);
}

void TIconManagerPool::Subscribe(const RefPtr<ISkinChangeSubscriber>& subscriber) {
  if (!subscriber) return;
  std::vector<std::string> names;
  {
    Lock lock(lock_);
    subscribers_.push_back(subscriber);
    for (const auto& set : sets_) names.push_back(set->Name());
  }
  for (const std::string& name : names) {
    try {
      subscriber->OnSkinChanged(name);
    } catch (...) {
    }
  }
}

void TIconManagerPool::Unsubscribe(const ISkinChangeSubscriber* subscriber) {
  // The subscriber may go with its last reference: after the lock.
  RefPtr<ISkinChangeSubscriber> removed;
  {
    Lock lock(lock_);
    for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it) {
      if (it->get() != subscriber) continue;
      removed = std::move(*it);
      subscribers_.erase(std::next(it).base());
      break;
    }
  }
}

// ---- the process's pool ------------------------------------------------------------------

RefPtr<TIconManagerPool> CurrentIconManagerPool() { return g_pool.Get(); }

void UseIconManagerPool() { SetIconPoolFactory(IconPoolFactory{&CreatePool, &WithdrawPool}); }

}  // namespace cadrelle::hook

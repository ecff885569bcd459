#pragma once
// The one current instance of a class in this process (a messenger client, say), handed out as
// a shared pointer so that a caller keeps it alive while another thread releases it.
#include <memory>
#include <mutex>

#include "support/objects/ref_ptr.h"

namespace cadrelle {

template <class T>
class ProcessCurrent {
 public:
  void Set(std::shared_ptr<T> instance) noexcept {
    std::shared_ptr<T> old;
    std::lock_guard<std::mutex> lock(lock_);
    old.swap(current_);
    current_ = std::move(instance);
  }

  std::shared_ptr<T> Get() const noexcept {
    std::lock_guard<std::mutex> lock(lock_);
    return current_;
  }

  // The instance's last reference may go here; it goes after the lock is released, so its
  // destructor may ask for the current instance again.
  void Release() noexcept {
    std::shared_ptr<T> old;
    std::lock_guard<std::mutex> lock(lock_);
    old.swap(current_);
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<T> current_;
};

// The same for an intrusively counted instance (an application object, a monitor model): a
// reader takes its own reference under a short lock, so a swap on another thread never frees
// the instance under it.
template <class T>
class ProcessCurrentRef {
 public:
  // Puts the instance in and hands back the one it replaces.
  RefPtr<T> Exchange(RefPtr<T> instance) noexcept {
    std::lock_guard<std::mutex> lock(lock_);
    current_.swap(instance);
    return instance;
  }
  void Set(RefPtr<T> instance) noexcept { Exchange(std::move(instance)); }
  RefPtr<T> Get() const noexcept {
    std::lock_guard<std::mutex> lock(lock_);
    return current_;
  }
  // The last reference goes after the lock is released.
  void Release() noexcept { Exchange(nullptr); }

 private:
  mutable std::mutex lock_;
  RefPtr<T> current_;
};

}  // namespace cadrelle

#pragma once
// Intrusive reference counting for the interfaces that values, documents, the object model and
// the hook library hand around. Interfaces derive *virtually* from IUnknownLike so one object can implement
// several of them with a single count; a concrete class gets its count from RefCounted<...>.
// Asking an object for another of its interfaces is a dynamic_cast, remembered per class
// (RefPtr::Query, support/objects/interface_cast.h).
#include <atomic>
#include <cstddef>
#include <utility>

#include "support/objects/interface_cast.h"

namespace cadrelle {

class IUnknownLike {
 public:
  virtual void AddRef() const noexcept = 0;
  virtual void Release() const noexcept = 0;

 protected:
  virtual ~IUnknownLike() = default;
};

// Owning pointer to an intrusively counted object. Taking a raw pointer adds a reference, so a
// fresh object (count 0) is owned by the first RefPtr that receives it.
template <class T>
class RefPtr {
 public:
  RefPtr() noexcept = default;
  RefPtr(std::nullptr_t) noexcept {}
  RefPtr(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  RefPtr(const RefPtr& other) noexcept : RefPtr(other.p_) {}
  RefPtr(RefPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& other) noexcept : RefPtr(static_cast<T*>(other.get())) {}
  template <class U>
  RefPtr(RefPtr<U>&& other) noexcept : p_(other.Detach()) {}
  ~RefPtr() {
    if (p_) p_->Release();
  }

  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { RefPtr().swap(*this); }
  void swap(RefPtr& other) noexcept { std::swap(p_, other.p_); }
  // Gives up ownership without releasing.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }

  // Another interface of the same object, or null when it does not implement it.
  template <class U>
  RefPtr<U> Query() const noexcept {
    return RefPtr<U>(InterfaceCast<U>(p_));
  }

  friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// The count of a concrete class; Interfaces are the interfaces it implements. The object is
// deleted when its last reference goes; counting is atomic, so references may cross threads.
template <class... Interfaces>
class RefCounted : public Interfaces... {
 public:
  void AddRef() const noexcept override { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept override {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

 protected:
  RefCounted() = default;
  RefCounted(const RefCounted&) : Interfaces()... {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  ~RefCounted() override = default;

 private:
  mutable std::atomic<long> refs_{0};
};

template <class T, class... Args>
RefPtr<T> MakeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace cadrelle

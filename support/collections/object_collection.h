#pragma once
// Keyed collection that owns its objects: an object is deleted when its entry goes, unless
// AutoClearObjects(false) was set, in which case the entry's object is let go (its owner is
// then whoever kept a pointer to it).
#include <memory>

#include "support/collections/base_collection.h"

namespace cadrelle {

template <class T>
class TObjectCollection : public TBaseCollection<std::unique_ptr<T>> {
  using Base = TBaseCollection<std::unique_ptr<T>>;

 public:
  TObjectCollection() = default;
  TObjectCollection(TObjectCollection&&) noexcept = default;
  TObjectCollection& operator=(TObjectCollection&& other) noexcept {
    Base::operator=(std::move(other));
    autoClear_ = other.autoClear_;
    return *this;
  }
  ~TObjectCollection() override { Base::Clear(); }

  // Takes the object over and returns it. When refused the object is returned as well but
  // stays in the caller's object pointer: check KeyExist first when that matters.
  T* Add(std::unique_ptr<T>&& object, bool keyGen, const CollectionKey& key = {}, int pos = -1) {
    T* raw = object.get();
    Base::AddItem(std::move(object), keyGen, key, pos);
    return raw;
  }
  T* AddByHash(std::unique_ptr<T>&& object, std::uint32_t hash, int pos = -1) {
    T* raw = object.get();
    Base::AddItemByHash(std::move(object), hash, pos);
    return raw;
  }

  void AutoClearObjects(bool on) noexcept { autoClear_ = on; }
  bool AutoClearObjects() const noexcept { return autoClear_; }

  T* GetItems(const ItemIndex& index) const noexcept { return Get(Base::GetItemPtr(index)); }
  T* GetItemsI(int position) const noexcept { return Get(Base::GetItemAt(position)); }
  T* GetItemsH(std::uint32_t hash) const noexcept {
    return Get(Base::GetItemAt(Base::IndexByHash(hash)));
  }
  int GetItemIndex(const T* item) const {
    return Base::FindIndex([item](const std::unique_ptr<T>& slot) { return slot.get() == item; });
  }

 protected:
  void Drop(std::unique_ptr<T>& slot) noexcept override {
    if (!autoClear_) (void)slot.release();
  }

 private:
  static T* Get(const std::unique_ptr<T>* slot) noexcept { return slot ? slot->get() : nullptr; }
  bool autoClear_ = true;
};

}  // namespace cadrelle

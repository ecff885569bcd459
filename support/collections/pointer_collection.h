#pragma once
// Keyed collection of plain pointers; the collection owns nothing.
#include "support/collections/base_collection.h"

namespace cadrelle {

template <class T = void>
class TPointerCollection : public TBaseCollection<T*> {
  using Base = TBaseCollection<T*>;

 public:
  // The value, or nullptr when refused (duplicate key, position outside -1..Count).
  T* Add(T* value, bool keyGen, const CollectionKey& key = {}, int pos = -1) {
    T* slot = value;
    return Base::AddItem(std::move(slot), keyGen, key, pos) ? value : nullptr;
  }
  // The value, also when refused.
  T* AddByHash(T* value, std::uint32_t hash, int pos = -1) {
    T* slot = value;
    Base::AddItemByHash(std::move(slot), hash, pos);
    return value;
  }
  T* GetItems(const ItemIndex& index) const noexcept {
    T* const* slot = Base::GetItemPtr(index);
    return slot ? *slot : nullptr;
  }
  T* GetItemsI(int position) const noexcept {
    T* const* slot = Base::GetItemAt(position);
    return slot ? *slot : nullptr;
  }
  // Position of the first entry holding that very pointer, -1 if none.
  int GetItemIndex(const T* item) const {
    return Base::FindIndex([item](T* const& slot) { return slot == item; });
  }
};

}  // namespace cadrelle

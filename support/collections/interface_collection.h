#pragma once
// Keyed collection of counted interfaces: each entry holds one reference, released when the
// entry goes; reads hand out new references.
#include "support/collections/base_collection.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

template <class I>
class TInterfaceCollection : public TBaseCollection<RefPtr<I>> {
  using Base = TBaseCollection<RefPtr<I>>;

 public:
  // The interface, also when refused (then the collection keeps no reference).
  RefPtr<I> Add(RefPtr<I> item, bool keyGen, const CollectionKey& key = {}, int pos = -1) {
    RefPtr<I> stored = item;
    Base::AddItem(std::move(stored), keyGen, key, pos);
    return item;
  }
  RefPtr<I> AddByHash(RefPtr<I> item, std::uint32_t hash, int pos = -1) {
    RefPtr<I> stored = item;
    Base::AddItemByHash(std::move(stored), hash, pos);
    return item;
  }
  RefPtr<I> GetItems(const ItemIndex& index) const { return Get(Base::GetItemPtr(index)); }
  RefPtr<I> GetItemsI(int position) const { return Get(Base::GetItemAt(position)); }
  RefPtr<I> GetItemsK(const CollectionKey& key) const {
    return Get(Base::GetItemAt(Base::IndexByKey(key)));
  }
  RefPtr<I> GetItemsH(std::uint32_t hash) const {
    return Get(Base::GetItemAt(Base::IndexByHash(hash)));
  }
  int GetItemIndex(const I* item) const {
    return Base::FindIndex([item](const RefPtr<I>& slot) { return slot.get() == item; });
  }

 private:
  static RefPtr<I> Get(const RefPtr<I>* slot) { return slot ? *slot : RefPtr<I>(); }
};

// Clears the destination, then adds every interface of the source (when there is one) in
// order under automatic keys: a snapshot to notify from while the source may change.
template <class I>
void CopyInterfaceCollection(const TInterfaceCollection<I>* source,
                             TInterfaceCollection<I>& destination) {
  destination.Clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) destination.Add(source->GetItemsI(i), true);
}

}  // namespace cadrelle

#pragma once
// Keyed collection of texts; each entry keeps its own copy. TStringCollection holds ANSI
// texts, TWideStringCollection wide ones.
#include <string>

#include "support/collections/base_collection.h"

namespace cadrelle {

template <class S>
class TBasicStringCollection : public TBaseCollection<S> {
  using Base = TBaseCollection<S>;

 public:
  // The text, also when refused.
  S Add(S value, bool keyGen, const CollectionKey& key = {}, int pos = -1) {
    S stored = value;
    Base::AddItem(std::move(stored), keyGen, key, pos);
    return value;
  }
  // Replaces the text of the key in place; false (and nothing added) when the key is absent.
  bool ChangeValue(const CollectionKey& key, S value) {
    S* slot = Base::GetItemByKey(key);
    if (!slot) return false;
    *slot = std::move(value);
    return true;
  }
  // The stored text, or the empty text when nothing is found.
  S GetItems(const ItemIndex& index) const {
    const S* slot = Base::GetItemPtr(index);
    return slot ? *slot : S();
  }
  // True and the text when present; false with value untouched when absent.
  bool GetValue(const CollectionKey& key, S& value) const {
    const S* slot = Base::GetItemAt(Base::IndexByKey(key));
    if (!slot) return false;
    value = *slot;
    return true;
  }
};

using TStringCollection = TBasicStringCollection<std::string>;
using TWideStringCollection = TBasicStringCollection<std::wstring>;

}  // namespace cadrelle

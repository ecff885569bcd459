#pragma once
// Keyed collection of (value, name) text pairs, keyed by the name without regard to case and
// kept in insertion order.
#include <string>

#include "support/collections/base_collection.h"

namespace cadrelle {

struct TStringRecord {
  std::string value;
  std::string name;
};

class TNamedStringCollection : public TBaseCollection<TStringRecord> {
  using Base = TBaseCollection<TStringRecord>;

 public:
  // Stores (value, key) under the key, or under a generated key (which becomes the name)
  // when keyGen is set; pos -1 appends. A duplicate key adds nothing. Returns the value.
  std::string Add(std::string value, bool keyGen, const CollectionKey& key = {}, int pos = -1) {
    TStringRecord record{value, keyGen ? std::string() : std::string(key.Text())};
    if (TStringRecord* stored = Base::AddItem(std::move(record), keyGen, key, pos); stored && keyGen) {
      stored->name = Base::LastKey();
    }
    return value;
  }
  // The value at a position or under a key; empty when none.
  std::string GetItems(const ItemIndex& index) const {
    const TStringRecord* record = Base::GetItemPtr(index);
    return record ? record->value : std::string();
  }
  // False (value untouched) when the key is absent.
  bool GetValue(const CollectionKey& key, std::string& value) const {
    const TStringRecord* record = Base::GetItemAt(Base::IndexByKey(key));
    if (!record) return false;
    value = record->value;
    return true;
  }
  bool GetNameValue(const ItemIndex& index, std::string& name, std::string& value) const {
    const TStringRecord* record = Base::GetItemPtr(index);
    if (!record) return false;
    name = record->name;
    value = record->value;
    return true;
  }
};

}  // namespace cadrelle

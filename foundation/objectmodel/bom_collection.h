#pragma once
// The keyed list that holds a node's children and its content items.
#include <cstdint>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Keys are held only as the CRC-32 of the upper-cased name, as in the keyed collections of the
// support library: two names with equal hashes are one key.
class TBOMSimpleCollection final : public RefCounted<IBOMCollection> {
 public:
  ~TBOMSimpleCollection() override { Clear(); }

  int Count() override { return static_cast<int>(entries_.size()); }
  RefPtr<IBOMObject> GetItem(const Value& key) override;
  RefPtr<IBOMObject> GetItemI(int index) override;
  RefPtr<IBOMObject> GetItemByName(std::string_view name) override;
  bool Add(RefPtr<IBOMObject> item) override;
  void Delete(const Value& key) override;
  bool MoveItem(IBOMObject* item, const Value& newPosition) override;
  int IndexOf(std::string_view name) override;
  void Clear() override;
  bool Rename(IBOMObject* item, std::string_view newName) override;
  RefPtr<IBOMObject> FindByType(std::string_view tag) override;
  void Sort(const Comparison& compare) override;

  // Position of the entry holding this very object, -1 when none.
  int IndexOfItem(const IBOMObject* item) const noexcept;
  // Unchecked access for walks over 0..Count-1.
  IBOMObject* At(int index) const noexcept { return entries_[index].item.get(); }

 private:
  struct Entry {
    uint32_t hash;
    RefPtr<IBOMObject> item;
  };
  int IndexOfHash(uint32_t hash) const noexcept;
  // Position for a Value key: Int16, Int32, Byte as position, texts as names; -1 otherwise.
  int PositionOfKey(const Value& key) const;

  std::vector<Entry> entries_;
};

}  // namespace cadrelle

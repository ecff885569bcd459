#pragma once
// The keyed list that holds a node's children and its content items.
#include "foundation/objectmodel/bom_interfaces.h"
#include "support/collections/interface_collection.h"

namespace cadrelle {

// A keyed interface collection of the support library: keys are held only as the CRC-32 of
// the upper-cased name, so two names with equal hashes are one key.
class TBOMSimpleCollection final : public RefCounted<IBOMCollection> {
 public:
  int Count() override { return items_.Count(); }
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
  int IndexOfItem(const IBOMObject* item) const;

  // The collection index a typed key stands for: Int16, Int32 and Byte are positions, texts
  // names, every other kind nothing.
  static ItemIndex IndexOfKey(const Value& key);

 private:
  TInterfaceCollection<IBOMObject> items_;
};

}  // namespace cadrelle

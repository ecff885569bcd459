#include "foundation/objectmodel/bom_collection.h"

#include "foundation/objectmodel/model_generation.h"

namespace cadrelle {

ItemIndex TBOMSimpleCollection::IndexOfKey(const Value& key) {
  switch (key.kind()) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Byte:
      return ItemIndex(static_cast<int>(key.IntegerPayload()));
    case ValueKind::AnsiString:
      return ItemIndex(key.AnsiPayload());
    case ValueKind::WideString:
      return ItemIndex(key.WidePayload());
    default:
      return ItemIndex::Nothing();
  }
}

int TBOMSimpleCollection::IndexOfItem(const IBOMObject* item) const {
  return items_.GetItemIndex(item);
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItem(const Value& key) {
  return items_.GetItems(IndexOfKey(key));
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemI(int index) { return items_.GetItemsI(index); }

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemByName(std::string_view name) {
  return items_.GetItemsK(name);
}

int TBOMSimpleCollection::IndexOf(std::string_view name) { return items_.IndexByKey(name); }

bool TBOMSimpleCollection::Add(RefPtr<IBOMObject> item) {
  if (!item) return false;
  const std::string name = item->GetName();
  if (items_.KeyExist(name)) return false;
  items_.Add(std::move(item), false, name);
  NoteObjectModelChange();
  return true;
}

void TBOMSimpleCollection::Delete(const Value& key) {
  items_.Delete(IndexOfKey(key));
  NoteObjectModelChange();
}

bool TBOMSimpleCollection::MoveItem(IBOMObject* item, const Value& newPosition) {
  if (!item) return false;
  const ItemIndex target = IndexOfKey(newPosition);
  if (target.kind() == ItemIndex::Kind::Nothing) return false;
  NoteObjectModelChange();
  return items_.Move(item->GetName(), target);
}

void TBOMSimpleCollection::Clear() {
  items_.Clear();
  NoteObjectModelChange();
}

bool TBOMSimpleCollection::Rename(IBOMObject* item, std::string_view newName) {
  const int position = items_.GetItemIndex(item);
  if (position < 0) return false;
  const int taken = items_.IndexByKey(newName);
  if (taken >= 0 && taken != position) return false;
  // Taken out and put back at the same place under the new key; the local reference keeps
  // the item alive in between.
  RefPtr<IBOMObject> held(item);
  items_.Delete(position);
  items_.AddByHash(held, CollectionKey(newName).Hash(), position);
  NoteObjectModelChange();
  return true;
}

RefPtr<IBOMObject> TBOMSimpleCollection::FindByType(std::string_view tag) {
  for (int i = 0; i < items_.Count(); ++i) {
    RefPtr<IBOMObject> item = items_.GetItemsI(i);
    auto persist = item.Query<IBOMPersistObject>();
    if (persist && persist->GetElementTag() == tag) return item;
  }
  return nullptr;
}

void TBOMSimpleCollection::Sort(const Comparison& compare) {
  items_.Sort([&](const RefPtr<IBOMObject>& a, const RefPtr<IBOMObject>& b) {
    return compare(a.get(), b.get());
  });
  NoteObjectModelChange();
}

}  // namespace cadrelle

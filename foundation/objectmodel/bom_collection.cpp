#include "foundation/objectmodel/bom_collection.h"

#include <algorithm>

#include "foundation/objectmodel/model_generation.h"
#include "support/objects/abstract_object.h"
#include "support/objects/class_registry.h"
#include "support/objects/interface_cast.h"

namespace cadrelle {
namespace {

// A list whose items are all made (every list of an attached tree) keeps no room for entries.
template <class Entries>
void EraseAndRelease(Entries& entries, typename Entries::iterator entry) {
  entries.erase(entry);
  if (entries.empty()) Entries().swap(entries);
}

}  // namespace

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

std::vector<TBOMSimpleCollection::Unmade>::iterator TBOMSimpleCollection::FindUnmade(const IBOMObject* held) {
  return std::find_if(unmade_.begin(), unmade_.end(), [held](const Unmade& u) { return u.first == held; });
}

std::vector<TBOMSimpleCollection::Unmade>::const_iterator TBOMSimpleCollection::FindUnmade(
    const IBOMObject* held) const {
  return std::find_if(unmade_.begin(), unmade_.end(), [held](const Unmade& u) { return u.first == held; });
}

RefPtr<IBOMObject> TBOMSimpleCollection::MakeAt(int position) {
  RefPtr<IBOMObject> held = items_.GetItemsI(position);
  if (!held || unmade_.empty()) return held;
  const auto entry = FindUnmade(held.get());
  if (entry == unmade_.end()) return held;
  // Out of the unmade list before anything runs: the copy's hooks may fetch from this list.
  const std::unique_ptr<std::vector<RefPtr<IBOMObject>>> later = std::move(entry->later);
  EraseAndRelease(unmade_, entry);
  RefPtr<IBOMObject> copy = held->CreateDerived("");
  const std::uint32_t hash = items_.HashAt(position);
  items_.Delete(position);
  // The type was registered when the entry was made; should the copy fail all the same, the
  // item is gone as a copy that could not be made was never added.
  if (!copy) return nullptr;
  if (later)
    for (const RefPtr<IBOMObject>& templateItem : *later) templateItem->ApplyTemplateTo(copy.get());
  items_.AddByHash(copy, hash, position);
  if (attachCopiesTo_) AttachLateCopy(*copy);
  return copy;
}

void TBOMSimpleCollection::AttachLateCopy(IBOMObject& copy) {
  // The last unmade entry made: nothing is left to attach later.
  const RefPtr<OwnerLink> link = unmade_.empty() ? std::move(attachCopiesTo_) : attachCopiesTo_;
  const RefPtr<IBOMObjectOwner> owner(link->Target);
  auto* slave = InterfaceCast<IBOMObjectSlave>(&copy);
  if (owner && owner->IsAttached() && slave && !slave->IsAttached()) slave->Attach(owner.get());
}

void TBOMSimpleCollection::AttachCopiesTo(RefPtr<OwnerLink> owner) noexcept {
  attachCopiesTo_ = unmade_.empty() ? nullptr : std::move(owner);
}

std::vector<RefPtr<IBOMObject>> TBOMSimpleCollection::UnmadeTemplates(int position) const {
  std::vector<RefPtr<IBOMObject>> templates;
  const RefPtr<IBOMObject> held = unmade_.empty() ? nullptr : items_.GetItemsI(position);
  const auto entry = held ? FindUnmade(held.get()) : unmade_.end();
  if (entry == unmade_.end()) return templates;
  templates.reserve(1 + (entry->later ? entry->later->size() : 0));
  templates.push_back(held);
  if (entry->later) templates.insert(templates.end(), entry->later->begin(), entry->later->end());
  return templates;
}

void TBOMSimpleCollection::MakeAll() {
  for (int i = 0; !unmade_.empty() && i < items_.Count();)
    if (MakeAt(i)) ++i;
}

bool TBOMSimpleCollection::AddUnmade(RefPtr<IBOMObject> templateItem) {
  auto* node = templateItem ? InterfaceCast<TAbstractObject>(templateItem.get()) : nullptr;
  if (!node) return false;
  const std::string name = templateItem->GetName();
  if (items_.KeyExist(name) || !FindObjectClass(SplitDescriptor(templateItem->GetTypeName()).typeName))
    return false;
  const IBOMObject* held = templateItem.get();
  // By hash: the collection's last key (kept for automatic keys, which this list never makes)
  // would be a copy of the name.
  items_.AddByHash(std::move(templateItem), CollectionKey(name).Hash());
  unmade_.push_back(Unmade{held, nullptr});
  NoteObjectModelChange();
  return true;
}

bool TBOMSimpleCollection::ApplyToUnmade(int position, RefPtr<IBOMObject> templateItem) {
  const RefPtr<IBOMObject> held = items_.GetItemsI(position);
  const auto entry = held ? FindUnmade(held.get()) : unmade_.end();
  if (entry == unmade_.end() || !templateItem) return false;
  if (!entry->later) entry->later = std::make_unique<std::vector<RefPtr<IBOMObject>>>();
  entry->later->push_back(std::move(templateItem));
  return true;
}

bool TBOMSimpleCollection::IsUnmade(int position) const {
  if (unmade_.empty()) return false;
  const RefPtr<IBOMObject> held = items_.GetItemsI(position);
  return held && FindUnmade(held.get()) != unmade_.end();
}

RefPtr<IBOMObject> TBOMSimpleCollection::MadeItemAt(int position) const {
  return IsUnmade(position) ? nullptr : items_.GetItemsI(position);
}

int TBOMSimpleCollection::IndexOfItem(const IBOMObject* item) const {
  const int position = items_.GetItemIndex(item);
  return position >= 0 && IsUnmade(position) ? -1 : position;
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItem(const Value& key) {
  const ItemIndex index = IndexOfKey(key);
  if (unmade_.empty()) return items_.GetItems(index);
  RefPtr<IBOMObject> held = items_.GetItems(index);
  return held ? MakeAt(items_.GetItemIndex(held.get())) : held;
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemI(int index) { return MakeAt(index); }

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemByName(std::string_view name) {
  if (unmade_.empty()) return items_.GetItemsK(name);
  return MakeAt(items_.IndexByKey(name));
}

int TBOMSimpleCollection::IndexOf(std::string_view name) { return items_.IndexByKey(name); }

bool TBOMSimpleCollection::Add(RefPtr<IBOMObject> item) {
  if (!item) return false;
  const std::string name = item->GetName();
  const std::uint32_t hash = CollectionKey(name).Hash();
  if (items_.HashExist(hash)) return false;
  items_.AddByHash(std::move(item), hash);
  NoteObjectModelChange();
  return true;
}

void TBOMSimpleCollection::Reserve(std::size_t entries, std::size_t unmade) {
  items_.Reserve(entries);
  if (unmade > unmade_.capacity()) unmade_.reserve(unmade);
}

void TBOMSimpleCollection::Delete(const Value& key) {
  if (!unmade_.empty())
    if (const RefPtr<IBOMObject> held = items_.GetItems(IndexOfKey(key)))
      if (const auto entry = FindUnmade(held.get()); entry != unmade_.end()) EraseAndRelease(unmade_, entry);
  if (unmade_.empty()) attachCopiesTo_.reset();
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
  std::vector<Unmade>().swap(unmade_);
  attachCopiesTo_.reset();
  items_.Clear();
  NoteObjectModelChange();
}

bool TBOMSimpleCollection::Rename(IBOMObject* item, std::string_view newName) {
  const int position = IndexOfItem(item);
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
    RefPtr<IBOMObject> item = MakeAt(i);
    auto persist = item.Query<IBOMPersistObject>();
    if (persist && persist->GetElementTag() == tag) return item;
  }
  return nullptr;
}

void TBOMSimpleCollection::Sort(const Comparison& compare) {
  // The comparison reads the items: it is handed the copies, never a template's item.
  MakeAll();
  items_.Sort([&](const RefPtr<IBOMObject>& a, const RefPtr<IBOMObject>& b) {
    return compare(a.get(), b.get());
  });
  NoteObjectModelChange();
}

}  // namespace cadrelle

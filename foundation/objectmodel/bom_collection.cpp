#include "foundation/objectmodel/bom_collection.h"

#include <algorithm>

#include "support/text/crc32.h"

namespace cadrelle {

int TBOMSimpleCollection::IndexOfHash(uint32_t hash) const noexcept {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int TBOMSimpleCollection::IndexOfItem(const IBOMObject* item) const noexcept {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].item.get() == item) return static_cast<int>(i);
  return -1;
}

int TBOMSimpleCollection::PositionOfKey(const Value& key) const {
  switch (key.kind()) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Byte: {
      const int64_t position = key.IntegerPayload();
      return position >= 0 && position < static_cast<int64_t>(entries_.size())
                 ? static_cast<int>(position)
                 : -1;
    }
    case ValueKind::AnsiString:
      return IndexOfHash(Crc32OfTextNoCase(key.AnsiPayload()));
    case ValueKind::WideString:
      return IndexOfHash(Crc32OfTextNoCase(std::wstring_view(key.WidePayload())));
    default:
      return -1;
  }
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItem(const Value& key) {
  const int i = PositionOfKey(key);
  return i < 0 ? nullptr : entries_[i].item;
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemI(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[index].item;
}

RefPtr<IBOMObject> TBOMSimpleCollection::GetItemByName(std::string_view name) {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : entries_[i].item;
}

int TBOMSimpleCollection::IndexOf(std::string_view name) {
  return IndexOfHash(Crc32OfTextNoCase(name));
}

bool TBOMSimpleCollection::Add(RefPtr<IBOMObject> item) {
  if (!item) return false;
  const uint32_t hash = Crc32OfTextNoCase(item->GetName());
  if (IndexOfHash(hash) >= 0) return false;
  entries_.push_back(Entry{hash, std::move(item)});
  return true;
}

void TBOMSimpleCollection::Delete(const Value& key) {
  const int i = PositionOfKey(key);
  if (i < 0) return;
  // The entry leaves the list before its reference goes, so whatever the release runs sees
  // a consistent collection.
  RefPtr<IBOMObject> released = std::move(entries_[i].item);
  entries_.erase(entries_.begin() + i);
}

bool TBOMSimpleCollection::MoveItem(IBOMObject* item, const Value& newPosition) {
  if (!item) return false;
  const int from = IndexOf(item->GetName());
  const int to = PositionOfKey(newPosition);
  if (from < 0 || to < 0) return false;
  if (from < to)
    std::rotate(entries_.begin() + from, entries_.begin() + from + 1, entries_.begin() + to + 1);
  else if (from > to)
    std::rotate(entries_.begin() + to, entries_.begin() + from, entries_.begin() + from + 1);
  return true;
}

void TBOMSimpleCollection::Clear() {
  // Emptied first, then released from the last entry to the first.
  std::vector<Entry> released;
  released.swap(entries_);
  while (!released.empty()) released.pop_back();
}

bool TBOMSimpleCollection::Rename(IBOMObject* item, std::string_view newName) {
  const int i = IndexOfItem(item);
  if (i < 0) return false;
  const uint32_t hash = Crc32OfTextNoCase(newName);
  const int taken = IndexOfHash(hash);
  if (taken >= 0 && taken != i) return false;
  entries_[i].hash = hash;
  return true;
}

RefPtr<IBOMObject> TBOMSimpleCollection::FindByType(std::string_view tag) {
  for (const Entry& e : entries_) {
    auto persist = e.item.Query<IBOMPersistObject>();
    if (persist && persist->GetElementTag() == tag) return e.item;
  }
  return nullptr;
}

void TBOMSimpleCollection::Sort(const Comparison& compare) {
  // Sorted on a copy, so a comparison that throws leaves the order as it was; a merge sort
  // stays within bounds even when the comparison is inconsistent.
  std::vector<Entry> sorted = entries_;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
    return compare(a.item.get(), b.item.get()) < 0;
  });
  entries_.swap(sorted);
}

}  // namespace cadrelle

#include "foundation/objectmodel/bom_params.h"

#include <algorithm>
#include <array>

#include "foundation/objectmodel/model_generation.h"
#include "foundation/objectmodel/object_names.h"
#include "support/text/encoding.h"

namespace cadrelle {

const std::vector<TBOMParam>& TParamsArray::Items() const noexcept {
  static const std::vector<TBOMParam> kNone;
  return records_ ? records_->Items : kNone;
}

std::vector<TBOMParam>& TParamsArray::Own(std::size_t room) {
  if (!records_) {
    records_ = MakeRef<TParamRecords>();
    records_->Items.reserve(room);
  } else if (records_->RefCount() > 1) {
    // A copy of exactly the records (the array that shared them was fitted, and so stays), or
    // with the room an add asks for.
    RefPtr<TParamRecords> own = MakeRef<TParamRecords>();
    own->Items.reserve(std::max(room, records_->Items.size()));
    own->Items = records_->Items;
    records_ = std::move(own);
  }
  return records_->Items;
}

TBOMParam& TParamsArray::Add(std::string_view name, Value value, uint8_t flags) {
  std::vector<TBOMParam>& items = Own(static_cast<std::size_t>(GetCount()) + 4);
  // Grow by four records at a time: nodes carry few params and the array is never shrunk.
  if (items.size() == items.capacity()) items.reserve(items.capacity() + 4);
  items.push_back(TBOMParam{std::string(name), std::move(value), flags});
  NoteObjectModelChange();
  return items.back();
}

void TParamsArray::Reserve(std::size_t count) {
  std::vector<TBOMParam>& items = Own();
  if (count > items.capacity()) items.reserve(count);
}

void TParamsArray::StartUnnamed() {
  // Every node starts with these records; a node's first write (its naming, mostly) gives it
  // its own copy. Made once, never written (it is always shared), so any thread may share it.
  static const RefPtr<TParamRecords> unnamed = [] {
    RefPtr<TParamRecords> records = MakeRef<TParamRecords>();
    records->Items.reserve(1);
    records->Items.push_back(TBOMParam{"name", Value(std::string()), kParamBuiltIn});
    return records;
  }();
  records_ = unnamed;
}

bool TParamsArray::ShareCopyOf(const TParamsArray& other, bool takeName) {
  if (!other.records_) return false;
  if (other.records_ == records_) return true;
  const std::vector<TBOMParam>& mine = Items();
  const std::vector<TBOMParam>& theirs = other.Items();
  // Only a node that holds nothing but its "name" record, and a template whose records an
  // AddParam of each would reproduce one for one: its "name" first and the same as this one's
  // (or, taking the name too, this one's still unnamed), no other "name", nothing that is not
  // inherited, no name twice (AddParam would merge it), and none of the names SetParam stores
  // other than as given.
  if (mine.size() != 1 || theirs.empty() || mine[0].Flags != theirs[0].Flags || mine[0].Name != theirs[0].Name)
    return false;
  if (takeName ? !(mine[0].Value == Value(std::string())) : !(mine[0].Value == theirs[0].Value)) return false;
  for (std::size_t i = 1; i < theirs.size(); ++i) {
    const std::string& name = theirs[i].Name;
    if ((theirs[i].Flags & kParamNotInherited) || SameNameNoCase(name, "name") || name == "Changed" ||
        name == "OwnStorageFileName")
      return false;
    for (std::size_t j = 1; j < i; ++j)
      if (SameNameNoCase(theirs[j].Name, name)) return false;
  }
  records_ = other.records_;
  return true;
}

void TParamsArray::Fit() {
  if (!records_ || IsShared()) return;
  if (records_->Items.capacity() > records_->Items.size()) records_->Items.shrink_to_fit();
}

bool TParamsArray::ShareWhenSame(const TParamsArray& other) {
  if (!other.records_) return false;
  if (records_ == other.records_) return true;
  const std::vector<TBOMParam>& mine = Items();
  const std::vector<TBOMParam>& theirs = other.Items();
  if (mine.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (mine[i].Flags != theirs[i].Flags || mine[i].Name != theirs[i].Name ||
        !(mine[i].Value == theirs[i].Value))
      return false;
  records_ = other.records_;
  return true;
}

int TParamsArray::IndexOf(std::string_view name) const noexcept {
  const std::vector<TBOMParam>& items = Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SameNameNoCase(items[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TBOMParam* TParamsArray::Find(std::string_view name) {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &Own()[i];
}

const TBOMParam* TParamsArray::Find(std::string_view name) const noexcept {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &Items()[i];
}

int TParamsArray::PositionOfKey(const Value& key) const {
  switch (key.kind()) {
    case ValueKind::Int16:
    case ValueKind::Int32:
    case ValueKind::Byte: {
      const int64_t position = key.IntegerPayload();
      return position >= 0 && position < GetCount() ? static_cast<int>(position) : -1;
    }
    case ValueKind::AnsiString:
      return IndexOf(key.AnsiPayload());
    case ValueKind::WideString:
      return IndexOf(WideToAnsi(key.WidePayload()));
    default:
      return -1;
  }
}

TBOMParam* TParamsArray::FindByKey(const Value& key) {
  const int i = PositionOfKey(key);
  return i < 0 ? nullptr : &Own()[i];
}

Value TParamsArray::GetValueDef(std::string_view name, const Value& defaultValue) const {
  const TBOMParam* p = Find(name);
  return p ? p->Value : defaultValue;
}

bool TParamsArray::SetValue(std::string_view name, Value value) {
  const int i = IndexOf(name);
  if (i < 0) return false;
  // The center stores every value it is handed, most of them the one already held: such a
  // store leaves a copy's records shared with its template's.
  if (!IsShared() || !(Items()[i].Value == value)) Own()[i].Value = std::move(value);
  NoteObjectModelChange();
  return true;
}

uint8_t TParamsArray::AddFlags(std::string_view name, uint8_t flags) {
  const int i = IndexOf(name);
  if (i < 0) return 0;
  const uint8_t held = Items()[i].Flags;
  if ((held | flags) == held) return held;
  return Own()[i].Flags |= flags;
}

void TParamsArray::Delete(const Value& key) {
  const int i = PositionOfKey(key);
  if (i < 0) return;
  std::vector<TBOMParam>& items = Own();
  // The last record moves into the freed place; the held value goes with the removed record.
  TBOMParam removed = std::move(items[i]);
  if (static_cast<std::size_t>(i) + 1 != items.size()) items[i] = std::move(items.back());
  items.pop_back();
  NoteObjectModelChange();
}

void TParamsArray::Clear() noexcept {
  // Values are released after the array is already empty (or kept by the arrays sharing them).
  RefPtr<TParamRecords> released = std::move(records_);
  NoteObjectModelChange();
}

bool TParamsArray::GetAt(int position, std::string& name, Value& value) const {
  if (position < 0 || position >= GetCount()) return false;
  name = Items()[position].Name;
  value = Items()[position].Value;
  return true;
}

bool IsReservedParamName(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 7> kReserved = {
      "name", "type", "template", "ownstorage", "condition", "persistable", "partial_load"};
  for (std::string_view reserved : kReserved)
    if (SameNameNoCase(reserved, name)) return true;
  return false;
}

}  // namespace cadrelle

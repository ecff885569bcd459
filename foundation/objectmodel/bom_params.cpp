#include "foundation/objectmodel/bom_params.h"

#include <array>

#include "foundation/objectmodel/model_generation.h"
#include "foundation/objectmodel/object_names.h"
#include "support/text/encoding.h"

namespace cadrelle {

TBOMParam& TParamsArray::Add(std::string_view name, Value value, uint8_t flags) {
  // Grow by four records at a time: nodes carry few params and the array is never shrunk.
  if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() + 4);
  items_.push_back(TBOMParam{std::string(name), std::move(value), flags});
  NoteObjectModelChange();
  return items_.back();
}

void TParamsArray::Fit() {
  if (items_.capacity() > items_.size()) items_.shrink_to_fit();
}

int TParamsArray::IndexOf(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameNameNoCase(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TBOMParam* TParamsArray::Find(std::string_view name) noexcept {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[i];
}

const TBOMParam* TParamsArray::Find(std::string_view name) const noexcept {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[i];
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
  return i < 0 ? nullptr : &items_[i];
}

Value TParamsArray::GetValueDef(std::string_view name, const Value& defaultValue) const {
  const TBOMParam* p = Find(name);
  return p ? p->Value : defaultValue;
}

bool TParamsArray::SetValue(std::string_view name, Value value) {
  TBOMParam* p = Find(name);
  if (!p) return false;
  p->Value = std::move(value);
  NoteObjectModelChange();
  return true;
}

uint8_t TParamsArray::AddFlags(std::string_view name, uint8_t flags) noexcept {
  TBOMParam* p = Find(name);
  if (!p) return 0;
  p->Flags |= flags;
  return p->Flags;
}

void TParamsArray::Delete(const Value& key) {
  const int i = PositionOfKey(key);
  if (i < 0) return;
  // The last record moves into the freed place; the held value goes with the removed record.
  TBOMParam removed = std::move(items_[i]);
  if (static_cast<std::size_t>(i) + 1 != items_.size()) items_[i] = std::move(items_.back());
  items_.pop_back();
  NoteObjectModelChange();
}

void TParamsArray::Clear() noexcept {
  std::vector<TBOMParam> released;
  released.swap(items_);  // values are released after the array is already empty
  NoteObjectModelChange();
}

bool TParamsArray::GetAt(int position, std::string& name, Value& value) const {
  if (position < 0 || position >= GetCount()) return false;
  name = items_[position].Name;
  value = items_[position].Value;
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

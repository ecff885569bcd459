#pragma once
// The named params of an object-model node: name, typed value and a byte of flags, kept in
// insertion order. The flags decide how a param is saved and whether a derived object inherits
// it. Lookups ignore case (object_names.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/value.h"

namespace cadrelle {

// Param flag bits; 16..128 are free for derived classes.
inline constexpr uint8_t kParamPersistable = 1;   // written when the object is saved
inline constexpr uint8_t kParamAttribute = 2;     // written as an attribute, not a param element
inline constexpr uint8_t kParamBuiltIn = 4;       // only the "name" param every node starts with
inline constexpr uint8_t kParamNotInherited = 8;  // not copied to objects derived from this one
inline constexpr uint8_t kParamIntersession = 16;  // kept between sessions by the UI framework

// Stored text that loads as the empty value (compared without regard to case).
inline constexpr std::string_view kUnassignedText = "-unassigned-";

struct TBOMParam {
  std::string Name;
  Value Value;
  uint8_t Flags = 0;
};

// Records are handed out as pointers into the array; an Add, Delete or Fit invalidates them.
class TParamsArray {
 public:
  // Appends a record without looking for an existing param of that name.
  TBOMParam& Add(std::string_view name, Value value, uint8_t flags);

  // First record of that name in insertion order, or null.
  TBOMParam* Find(std::string_view name) noexcept;
  const TBOMParam* Find(std::string_view name) const noexcept;
  TBOMParam* FindParam(std::string_view name) noexcept { return Find(name); }
  int IndexOf(std::string_view name) const noexcept;
  // Int16, Int32 and Byte keys are positions, texts (ANSI or wide) names; any other kind and
  // positions outside 0..Count-1 find nothing.
  TBOMParam* FindByKey(const Value& key);

  Value GetValueDef(std::string_view name, const Value& defaultValue) const;
  // Stores into an existing param only; false, and nothing added, when absent.
  bool SetValue(std::string_view name, Value value);
  bool Exists(std::string_view name) const noexcept { return IndexOf(name) >= 0; }
  // ORs flags into the param's flags and returns them; 0 when absent.
  uint8_t AddFlags(std::string_view name, uint8_t flags) noexcept;

  // Removes the param found as FindByKey finds it; the last record takes its place.
  void Delete(const Value& key);
  void Clear() noexcept;
  // Gives back the records allocated beyond the count.
  void Fit();

  int GetCount() const noexcept { return static_cast<int>(items_.size()); }
  // Name and value at a position; false outside 0..Count-1.
  bool GetAt(int position, std::string& name, Value& value) const;
  const TBOMParam& operator[](int position) const { return items_[position]; }
  // Records allocated; grows 4 at a time, shrinks only by Fit and Clear.
  std::size_t Capacity() const noexcept { return items_.capacity(); }

 private:
  int PositionOfKey(const Value& key) const;

  std::vector<TBOMParam> items_;
};

// The structural attribute names that are never loaded as params: "name", "type",
// "template", "ownstorage", "condition", "persistable", "partial_load" (any case).
bool IsReservedParamName(std::string_view name) noexcept;

}  // namespace cadrelle

#pragma once
// The named params of an object-model node: name, typed value and a byte of flags, kept in
// insertion order. The flags decide how a param is saved and whether a derived object inherits
// it. Lookups ignore case (object_names.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/value.h"
#include "support/objects/ref_ptr.h"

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

// The records of one or more arrays. A copy made from a template whose params came out the
// same as the template's holds the template's records instead of its own (docs/object-model.md,
// "Params shared with the template"); the first write to shared records gives the writer its
// own copy of them first, so no array ever sees another's write.
class TParamRecords final : public RefCounted<IUnknownLike> {
 public:
  std::vector<TBOMParam> Items;
};

// Records are handed out as pointers into the array; an Add, Delete or Fit invalidates them,
// and so does any write (a store, a flag, a writable lookup) while the records are shared.
class TParamsArray {
 public:
  // Appends a record without looking for an existing param of that name.
  TBOMParam& Add(std::string_view name, Value value, uint8_t flags);

  // First record of that name in insertion order, or null. The writable forms make the
  // records this array's own first; readers use the const forms.
  TBOMParam* Find(std::string_view name);
  const TBOMParam* Find(std::string_view name) const noexcept;
  TBOMParam* FindParam(std::string_view name) { return Find(name); }
  int IndexOf(std::string_view name) const noexcept;
  // Int16, Int32 and Byte keys are positions, texts (ANSI or wide) names; any other kind and
  // positions outside 0..Count-1 find nothing.
  TBOMParam* FindByKey(const Value& key);

  Value GetValueDef(std::string_view name, const Value& defaultValue) const;
  // Stores into an existing param only; false, and nothing added, when absent. Storing the
  // very value a param holds (same kind, same payload) keeps shared records shared.
  bool SetValue(std::string_view name, Value value);
  bool Exists(std::string_view name) const noexcept { return IndexOf(name) >= 0; }
  // ORs flags into the param's flags and returns them; 0 when absent.
  uint8_t AddFlags(std::string_view name, uint8_t flags);

  // Removes the param found as FindByKey finds it; the last record takes its place.
  void Delete(const Value& key);
  void Clear() noexcept;
  // Gives back the records allocated beyond the count (records shared with another array
  // are left as they are).
  void Fit();

  // Room for this many records in all (this array's own records, copied first when shared).
  void Reserve(std::size_t count);
  // The one record every node starts with, "name" (empty, built in), shared by every node
  // until its first write.
  void StartUnnamed();
  // Takes the other array's records in place of this one's when adding each of the other's
  // inherited params to this one (AddParam) would come out as the same records: this array
  // holds only its "name" record, equal to the other's first (with takeName: still empty, and
  // the other's name is taken with the records). True when they are then shared (or already
  // were); false, and nothing changed, otherwise.
  bool ShareCopyOf(const TParamsArray& other, bool takeName = false);
  // Takes the other array's records in place of this one's when both hold the same params in
  // the same order (names, values of the same kind and payload, flags); true when they are
  // then shared.
  bool ShareWhenSame(const TParamsArray& other);
  // True when another array holds these very records.
  bool IsShared() const noexcept { return records_ && records_->RefCount() > 1; }

  int GetCount() const noexcept { return static_cast<int>(Items().size()); }
  // Name and value at a position; false outside 0..Count-1.
  bool GetAt(int position, std::string& name, Value& value) const;
  const TBOMParam& operator[](int position) const { return Items()[position]; }
  // Records allocated; grows 4 at a time, shrinks only by Fit and Clear.
  std::size_t Capacity() const noexcept { return records_ ? records_->Items.capacity() : 0; }

 private:
  int PositionOfKey(const Value& key) const;
  const std::vector<TBOMParam>& Items() const noexcept;
  // The records, this array's alone: copied first when another array shares them.
  std::vector<TBOMParam>& Own(std::size_t room = 0);

  RefPtr<TParamRecords> records_;
};

// The structural attribute names that are never loaded as params: "name", "type",
// "template", "ownstorage", "condition", "persistable", "partial_load" (any case).
bool IsReservedParamName(std::string_view name) noexcept;

}  // namespace cadrelle

#pragma once
// Objects that write records into a rules mapping, the registry they join, and the ordered
// list behind it. The center's rule root registers itself; the publisher packs every
// registered object, then the end record, into a mapping of exactly the size they announce.
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/objects/ref_ptr.h"
#include "support/publication/packed_rule_tree.h"

namespace cadrelle {

class IPackagedObject : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{3441A12F-FBC3-4CA4-9287-1432641096A5}";
  // Writes the object's records at the cursor and moves it past them.
  virtual void Pack(PackCursor& cursor) = 0;
  // The bytes Pack writes.
  virtual std::size_t GetPackedSize() = 0;
};

class IPackagedObjectRegistry : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{96EA543E-0086-43D8-9527-035180E6FC29}";
  // position -1 (or past the end) appends.
  virtual void AddPackagedObject(IPackagedObject* object, int position) = 0;
  // Removes the last occurrence.
  virtual void RemovePackagedObject(IPackagedObject* object) = 0;
};

// The registered objects in order, packed as their records followed by the end record. The
// list may change on one thread while another packs: every change and every copy of it is
// made under the list's lock (packing itself runs on a copy, outside it).
class PackagedObjectList final : public RefCounted<IPackagedObject, IPackagedObjectRegistry> {
 public:
  void AddPackagedObject(IPackagedObject* object, int position) override;
  void RemovePackagedObject(IPackagedObject* object) override;
  void Clear() noexcept;
  std::size_t Count() const noexcept;

  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;

 private:
  std::vector<RefPtr<IPackagedObject>> Snapshot() const;

  mutable std::mutex lock_;
  std::vector<RefPtr<IPackagedObject>> objects_;
};

// The size of a mapping that holds these records: the size field, then the records.
std::size_t PackedMappingSize(IPackagedObject& records);
// Writes the mapping into view: the size field (the view's size) and the records at
// kFirstRecord. False, with the reason in error, when the records did not fill the view
// exactly (a record that would pass its end is not written at all).
bool PackMapping(IPackagedObject& records, std::span<std::uint8_t> view, std::string* error);

}  // namespace cadrelle

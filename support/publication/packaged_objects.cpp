#include "support/publication/packaged_objects.h"

#include <iterator>
#include <limits>

namespace cadrelle {

void PackagedObjectList::AddPackagedObject(IPackagedObject* object, int position) {
  if (!object) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (position < 0 || static_cast<std::size_t>(position) >= objects_.size())
    objects_.emplace_back(object);
  else
    objects_.insert(objects_.begin() + position, RefPtr<IPackagedObject>(object));
}

void PackagedObjectList::RemovePackagedObject(IPackagedObject* object) {
  RefPtr<IPackagedObject> removed;  // released outside the lock
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (it->get() == object) {
      removed = std::move(*it);
      objects_.erase(std::next(it).base());
      return;
    }
  }
}

void PackagedObjectList::Clear() noexcept {
  std::vector<RefPtr<IPackagedObject>> removed;  // released outside the lock
  std::lock_guard<std::mutex> guard(lock_);
  removed.swap(objects_);
}

std::size_t PackagedObjectList::Count() const noexcept {
  std::lock_guard<std::mutex> guard(lock_);
  return objects_.size();
}

std::vector<RefPtr<IPackagedObject>> PackagedObjectList::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return objects_;
}

void PackagedObjectList::Pack(PackCursor& cursor) {
  // The objects' own code may drop a registration while packing; the copy keeps them alive.
  const std::vector<RefPtr<IPackagedObject>> objects = Snapshot();
  for (const auto& object : objects) object->Pack(cursor);
  PackEndRecord(cursor);
}

std::size_t PackagedObjectList::GetPackedSize() {
  std::size_t size = packed::kEndRecordSize;
  const std::vector<RefPtr<IPackagedObject>> objects = Snapshot();
  for (const auto& object : objects) size += object->GetPackedSize();
  return size;
}

std::size_t PackedMappingSize(IPackagedObject& records) {
  return packed::kFirstRecord + records.GetPackedSize();
}

bool PackMapping(IPackagedObject& records, std::span<std::uint8_t> view, std::string* error) {
  auto fail = [error](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (view.size() < packed::kFirstRecord ||
      view.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return fail("mapping size " + std::to_string(view.size()) + " out of range");
  PackCursor cursor(view.data(), view.size());
  cursor.Claim(packed::kFirstRecord);
  cursor.WriteInt32(packed::kMappingSizeField, static_cast<std::int32_t>(view.size()));
  records.Pack(cursor);
  if (cursor.Failed())
    return fail("records pass the end of the mapping (" + std::to_string(view.size()) + " bytes)");
  if (cursor.Position() != view.size())
    return fail("records end at " + std::to_string(cursor.Position()) + " of " +
                std::to_string(view.size()) + " bytes");
  return true;
}

}  // namespace cadrelle

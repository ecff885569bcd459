#include "center/core/versioned_objects.h"

#include "model/options/upgrade/config_upgrade.h"

namespace cadrelle::center {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void VersionedObjects::Register(IBOMObject* object) {
  if (!object) return;
  const std::string name = object->GetName();
  std::lock_guard<std::mutex> lock(lock_);
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (SameName(it->first, name)) {
      objects_.erase(it);
      break;
    }
  }
  objects_.emplace_back(name, RefPtr<IBOMObject>(object));
}

RefPtr<IBOMObject> VersionedObjects::Find(std::string_view name) {
  std::lock_guard<std::mutex> lock(lock_);
  for (const auto& [key, object] : objects_)
    if (SameName(key, name)) return object;
  return nullptr;
}

std::vector<RefPtr<IBOMObject>> VersionedObjects::Snapshot() {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<RefPtr<IBOMObject>> result;
  for (const auto& entry : objects_) result.push_back(entry.second);
  return result;
}

void VersionedObjects::Clear() {
  std::vector<std::pair<std::string, RefPtr<IBOMObject>>> objects;
  {
    std::lock_guard<std::mutex> lock(lock_);
    objects.swap(objects_);
  }
}

bool NeedsUpgradeBy(IBOMObject& converters, IBOMObject& application, IBOMObject& object) {
  for (RefPtr<IBOMCollection> list : {converters.GetContent(), converters.GetChildren()}) {
    for (int i = 0; list && i < list->Count(); ++i)
      if (RefPtr<IBOMObject> converter = list->GetItemI(i))
        if (ConverterIsNewer(*converter, application, object)) return true;
  }
  return false;
}

}  // namespace cadrelle::center

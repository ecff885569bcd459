#pragma once
// The model objects with their own storage file that registered while the center's tree
// loaded, keyed by name, and the test whether one of them is older than a converter of the
// configuration upgrade.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle::center {

class VersionedObjects {
 public:
  // Replaces an entry of the object's name (case ignored), else appends.
  void Register(IBOMObject* object);
  RefPtr<IBOMObject> Find(std::string_view name);
  std::vector<RefPtr<IBOMObject>> Snapshot();
  void Clear();

 private:
  std::mutex lock_;
  std::vector<std::pair<std::string, RefPtr<IBOMObject>>> objects_;
};

// True when a converter below the root (a content item or child with the params "version"
// and "VersionObject", the latter a path from the application that leads to the object) has
// a newer version than the object's "version" (default "3.0"); versions compare packed, and a
// version text that does not parse counts as current (ConverterIsNewer of the upgrade).
bool NeedsUpgradeBy(IBOMObject& converters, IBOMObject& application, IBOMObject& object);

}  // namespace cadrelle::center

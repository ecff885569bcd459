#pragma once
// The center's list of versioned model objects: every object loaded with its own storage file
// registers itself while it loads, so that the center can tell after loading whether an older
// configuration needs the upgrade. The center application publishes its list while it lives.
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"
#include "model/rules/model_build.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

#if defined(CADRELLE_MODEL_CENTER)
class ICCConfigVersions : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{08F4825A-6EBE-4921-BB66-DAA07F019BA4}";
  // Replaces an entry of the same name, else appends.
  virtual void RegisterVersionedObject(IBOMObject* object) = 0;
  // False when no object of that name is registered.
  virtual bool NeedsUpgradeByName(std::string_view name) = 0;
  virtual bool NeedsUpgrade(IBOMObject* object) = 0;
};

// The published list; null while no center application lives.
void PublishConfigVersions(RefPtr<ICCConfigVersions> versions);
RefPtr<ICCConfigVersions> PublishedConfigVersions();
#endif

}  // namespace cadrelle

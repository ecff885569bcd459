#pragma once
// What UI elements use of code that builds on them and so cannot be linked from here: the rule
// model's lookup of the action an agent runs (for combined display values) and the templates'
// derivation of a new object from an existing one (for copies of list items). The programs
// install the real ones at start-up; tests install their own and call ResetUIElementServices.
#include <functional>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

struct UIElementServices {
  // The action object the agent runs; null when it names none. Default: null for every item,
  // so no item shows in a combined display value until the rule model installs its lookup.
  std::function<RefPtr<IBOMObject>(IBOMObject* agent)> findAgentAction;
  // A new object of the source's type named prefix + the source's name that takes its params,
  // children and content from the source. Default: CopyAsDerived.
  std::function<RefPtr<IBOMObject>(IBOMObject* source, std::string_view prefix)> createDerived;
};

// The process's services (main thread only).
UIElementServices& GetUIElementServices();
void ResetUIElementServices();

// A copy made by type name: the source's params (but "name" and params that are not
// inherited), then copies of its children (merged into children the new object already made
// for itself) and of its content items, all unattached. Null when the type is not registered.
// An attached single-source proxy (an edit shadow) is copied as its source, with the proxy's own
// params on top.
RefPtr<IBOMObject> CopyAsDerived(IBOMObject* source, std::string_view prefix);

}  // namespace cadrelle

#pragma once
// What UI elements use of code that builds on them and so cannot be linked from here: the rule
// model's lookup of the action an agent runs (for combined display values). Kept as a service
// with a default, as is the derivation of copies, so that tests and the programs can install
// their own. The programs install theirs at start-up; tests call ResetUIElementServices.
#include <functional>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

struct UIElementServices {
  // The action object the agent runs; null when it names none. Default: null for every item,
  // so no item shows in a combined display value until the rule model installs its lookup.
  std::function<RefPtr<IBOMObject>(IBOMObject* agent)> findAgentAction;
  // The copy "CopyListItem" adds: a new object of the source's type named prefix + the
  // source's name, derived from the source as its template. Default: DeriveCopy.
  std::function<RefPtr<IBOMObject>(IBOMObject* source, std::string_view prefix)> createDerived;
};

// The process's services (main thread only).
UIElementServices& GetUIElementServices();
void ResetUIElementServices();

// The source's CreateDerived; an attached single-source proxy (an edit shadow), which holds
// only what it changed, is derived as its source with the proxy's own params on top.
RefPtr<IBOMObject> DeriveCopy(IBOMObject* source, std::string_view prefix);

}  // namespace cadrelle

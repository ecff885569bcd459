#pragma once
// The action an agent (or any model object with action_name) runs: the item of that name in
// the "actions" of the rule that holds the object.
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Null when action_name is missing, empty or "-undefined-", when no rule holds the object, or
// when the rule's actions have no item of that name.
RefPtr<IBOMObject> FindAgentAction(IBOMObject* agent);

}  // namespace cadrelle

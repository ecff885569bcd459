#pragma once
// The action an agent (or any model object with action_name) runs: the item of that name in
// the "actions" of the rule that holds the object.
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Null when action_name is missing, empty or "-undefined-", or when the actions looked in have
// no item of that name. The actions are the "actions" of the nearest rule above the object,
// then the template "ActionsPredefinedStructure".
RefPtr<IBOMObject> FindAgentAction(IBOMObject* agent);

}  // namespace cadrelle

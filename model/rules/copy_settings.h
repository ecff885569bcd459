#pragma once
// Copying the settings of one model object onto another (restoring a rule to the default
// rule's settings, copying settings between rules, a new rule taking the default's settings).
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Recursively: every persistable param of the source, and every param the target lacks, is
// set on the target (added with the source's flags when missing); when both are lists, the
// target's items the source lacks are deleted, the others copied, and the source's items the
// target lacks added as derived copies; every child of the source that the target has under the
// same name is copied. List edits go through the target's list operations (undo recording).
void CopyObjectSettings(IBOMObject* source, IBOMObject* target);

// The source rule's "actions" onto the target's, then its "triggers".
void CopyRuleSettings(IBOMObject* target, IBOMObject* source);

}  // namespace cadrelle

#pragma once
// What a save writes a node as the difference from. The difference records no removals: a
// child or content item that this base has and the node lacks is not written, and the next
// load makes it again from the base. So an item of the base cannot be kept deleted, while an
// item the base lacks goes for good.
#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {

// The node a save of the tree compares `node` with: the same path below the base of its
// nearest owner written as a difference, where that base has it; else the node's own stored
// template, else its structure template (a node written whole is compared with those); null
// when the node is written whole without a template. The walk goes up through the owners that
// are object-model nodes (a node held by an edit's shadow starts there).
RefPtr<IBOMObject> SavedDifferenceBase(IBOMObject& node);

// Whether the base of `list` has a content item of that name: one whose deletion from the
// list the next load takes back.
bool BaseHasContentItem(IBOMObject& list, std::string_view name);

}  // namespace cadrelle

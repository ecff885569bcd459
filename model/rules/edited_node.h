#pragma once
// A model node as the sender of a command edits it. A window's edit hands its commands to the
// real node with the node's shadow (a transaction over it, possibly over another) as sender;
// a command that changes the node works on that shadow, so that the window's Cancel takes the
// change back and only its Apply saves it.
#include "foundation/objectmodel/bom_interfaces.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

// The sender when it is a shadow of the node (through at most a few shadows), else the node.
RefPtr<IBOMObject> EditedNode(IUIElement& node, IUIElement* sender);

// The list a list command on the list works on: the sender when it is an edit of the list (its
// shadow, or a view of that), or the list the sender is an item of when that is one (a window's
// list deletes and moves so); null when the command comes from elsewhere, so the caller takes
// the list itself.
RefPtr<IUIList> EditedList(IUIElement& list, IUIElement* sender);

}  // namespace cadrelle

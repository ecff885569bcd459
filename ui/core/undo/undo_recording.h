#pragma once
// The rules by which model objects record their changes in the undo engine of their tree,
// shared by the model's base class and the edit shadows of windows. Each call does nothing
// when the element has no engine (GetUndoRedoEngine) or is not persistable and attached.
#include <string_view>

#include "foundation/value/value.h"
#include "ui/core/element/ui_element_interfaces.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

// The engine that records the element's changes, null when none.
RefPtr<IUIUndoRedoEngine> UndoEngineOf(IUIElement* element);

// After the param was stored: recorded when its flags have the persistable or the built-in
// name bit.
void RecordParamChangeOf(IUIElement* object, std::string_view name, const Value& oldValue,
                         const Value& newValue);
// Before the list changes; the item must be a persistable node.
void RecordItemAddedTo(IUIElement* list, IUIElement* item);
void RecordItemDeletedFrom(IUIElement* list, IUIElement* item);
void RecordItemMovedIn(IUIElement* list, IUIElement* item, IUIElement* placeItem);

// The item after this one in the list, or the one before when it is the last; null when it is
// alone or not in the list.
RefPtr<IUIElement> ListNeighbourOf(IUIList* list, IUIElement* item);

}  // namespace cadrelle

#include "ui/core/undo/undo_recording.h"

#include "foundation/objectmodel/bom_params.h"

namespace cadrelle {

namespace {

bool IsPersistableNode(IBOMObject* object) {
  auto* persist = dynamic_cast<IBOMPersistObject*>(object);
  return persist && persist->IsPersistable();
}

// The engine when the element's changes are to be recorded, else null.
RefPtr<IUIUndoRedoEngine> RecordingEngine(IUIElement* element) {
  if (!element || !element->IsAttached() || !IsPersistableNode(element)) return nullptr;
  return UndoEngineOf(element);
}

}  // namespace

RefPtr<IUIUndoRedoEngine> UndoEngineOf(IUIElement* element) {
  if (!element) return nullptr;
  return element->GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
}

void RecordParamChangeOf(IUIElement* object, std::string_view name, const Value& oldValue,
                         const Value& newValue) {
  if (!object || (object->GetParamFlags(name) & (kParamPersistable | kParamBuiltIn)) == 0) return;
  if (auto engine = RecordingEngine(object))
    engine->RecordParamChange(object, name, newValue, oldValue);
}

void RecordItemAddedTo(IUIElement* list, IUIElement* item) {
  if (!IsPersistableNode(item)) return;
  if (auto engine = RecordingEngine(list)) engine->RecordObjectAdded(list, item);
}

void RecordItemDeletedFrom(IUIElement* list, IUIElement* item) {
  if (!IsPersistableNode(item)) return;
  if (auto engine = RecordingEngine(list))
    engine->RecordObjectDeleted(list, item,
                                ListNeighbourOf(dynamic_cast<IUIList*>(list), item).get());
}

void RecordItemMovedIn(IUIElement* list, IUIElement* item, IUIElement* placeItem) {
  if (!IsPersistableNode(item)) return;
  if (auto engine = RecordingEngine(list))
    engine->RecordObjectMoved(list, item, placeItem,
                              ListNeighbourOf(dynamic_cast<IUIList*>(list), item).get());
}

RefPtr<IUIElement> ListNeighbourOf(IUIList* list, IUIElement* item) {
  if (!list || !item) return nullptr;
  const int index = list->IndexOfItem(item->GetName());
  if (index < 0) return nullptr;
  const int count = list->GetItemCount();
  const int neighbour = index + 1 < count ? index + 1 : index - 1;
  if (neighbour < 0) return nullptr;
  return list->GetItem(Value(static_cast<int32_t>(neighbour)));
}

}  // namespace cadrelle

#include "ui/core/undo/undo_redo_engine.h"

#include "ui/core/undo/ui_context_services.h"

namespace cadrelle {

namespace {

// The item's position in the list before the change, -1 when unknown.
int PositionIn(IUIElement* list, IUIElement* item) {
  auto* items = dynamic_cast<IUIList*>(list);
  return items && item ? items->IndexOfItem(item->GetName()) : -1;
}

}  // namespace

void TUIUndoRedoEngine::Initialize() {
  TUIBaseUndoRedo::Initialize();
  typeName_ = "uiundoredo";
  elementTag_ = "undo_redo";
  undoCommandName_ = "Undo";
  redoCommandName_ = "Redo";
  contextMode_ = 0;
}

void TUIUndoRedoEngine::RecordParamChange(IBOMObject* object, std::string_view name,
                                          const Value& newValue, const Value& oldValue) {
  if (!object || !RecordsChange()) return;
  AddStep(std::make_shared<TUIURChangeParamCommand>(object, name, oldValue, newValue));
}

void TUIUndoRedoEngine::RecordObjectAdded(IUIElement* list, IUIElement* item) {
  if (!list || !item || !RecordsChange()) return;
  AddStep(std::make_shared<TUIURAddObjectCommand>(list, item));
}

void TUIUndoRedoEngine::RecordObjectDeleted(IUIElement* list, IUIElement* item,
                                            IUIElement* neighbour) {
  if (!list || !item || !RecordsChange()) return;
  AddStep(std::make_shared<TUIURDeleteObjectCommand>(list, item, neighbour,
                                                     PositionIn(list, item)));
}

void TUIUndoRedoEngine::RecordObjectMoved(IUIElement* list, IUIElement* item,
                                          IUIElement* newPosition, IUIElement* oldPosition) {
  if (!list || !item || !RecordsChange()) return;
  AddStep(std::make_shared<TUIURMoveObjectCommand>(list, item, newPosition, oldPosition,
                                                   PositionIn(list, item)));
}

void TUIUndoRedoEngine::AfterAdd() {
  Step* step = StepAt(current_);
  if (!step) return;
  if (groupDepth_ == 0 || groupFirst_ < 0) step->contextBefore = CaptureContext();
  if (groupDepth_ > 0 && groupFirst_ < 0) groupFirst_ = current_;
}

void TUIUndoRedoEngine::GroupEnded() {
  const int first = groupFirst_;
  groupFirst_ = -1;
  if (first < 0 || first > current_ || !StepAt(current_)) return;
  StepAt(first)->groupEnd = current_;
  StepAt(current_)->groupStart = first;
  StepAt(current_)->contextAfter = CaptureContext();
}

void TUIUndoRedoEngine::StepsFreed(int from) {
  if (groupFirst_ >= from) groupFirst_ = -1;
}

void TUIUndoRedoEngine::AfterUndo() {
  // The first recorded change was taken back: the model is as it was when the window opened.
  if (current_ != 0) return;
  RefPtr<IUIElement> window = GetWindow();
  if (!window) return;
  if (RefPtr<IUIElement> element = GetUIContextServices().windowElement(window.get()))
    ExecuteNamedCommand(element.get(), element.get(), "uiresetchangedstatus");
}

}  // namespace cadrelle

#include "ui/core/undo/undo_commands.h"

#include "ui/core/transaction/transaction_interfaces.h"

namespace cadrelle {

void TUIUndoRedoCommand::ReleaseTarget() {
  if (RefPtr<IBOMObject> target = Target()) DetachIfTransaction(target.get());
}

TUIURChangeParamCommand::TUIURChangeParamCommand(IBOMObject* target, std::string_view name,
                                                 Value oldValue, Value newValue)
    : TUIUndoRedoCommand(target),
      name_(name),
      oldValue_(std::move(oldValue)),
      newValue_(std::move(newValue)) {}

void TUIURChangeParamCommand::Undo() {
  if (RefPtr<IBOMObject> target = Target()) target->SetParam(name_, oldValue_);
}

void TUIURChangeParamCommand::Redo() {
  if (RefPtr<IBOMObject> target = Target()) target->SetParam(name_, newValue_);
}

TUIURListCommand::TUIURListCommand(IUIElement* list, IUIElement* item, int oldIndex)
    : TUIUndoRedoCommand(list), item_(item), oldIndex_(oldIndex) {}

RefPtr<IUIList> TUIURListCommand::List() const { return Target().Query<IUIList>(); }

bool TUIURListCommand::MoveBack(IUIList* list) {
  if (oldIndex_ < 0 || oldIndex_ >= list->GetItemCount()) return false;
  const int current = list->IndexOfItem(item_->GetName());
  if (current < 0) return false;
  if (current != oldIndex_)
    if (RefPtr<IUIElement> place = list->GetItem(Value(static_cast<int32_t>(oldIndex_))))
      list->MoveItem(item_.get(), place.get());
  return true;
}

void TUIURAddObjectCommand::Undo() {
  if (auto list = List()) list->DeleteItem(item_.get());
}

void TUIURAddObjectCommand::Redo() {
  if (auto list = List()) list->AddItem(item_.get());
}

void TUIURAddObjectCommand::ReleaseTarget() {
  DetachIfTransaction(item_.get());
  TUIUndoRedoCommand::ReleaseTarget();
}

void TUIURAddObjectCommand::Freed(bool undone) {
  if (undone) DetachIfTransaction(item_.get());
}

TUIURDeleteObjectCommand::TUIURDeleteObjectCommand(IUIElement* list, IUIElement* item,
                                                   IUIElement* neighbour, int oldIndex)
    : TUIURListCommand(list, item, oldIndex), neighbour_(neighbour) {}

void TUIURDeleteObjectCommand::Undo() {
  auto list = List();
  if (!list) return;
  list->AddItem(item_.get());
  if (!MoveBack(list.get()) && neighbour_) list->MoveItem(item_.get(), neighbour_.get());
}

void TUIURDeleteObjectCommand::Redo() {
  if (auto list = List()) list->DeleteItem(item_.get());
}

void TUIURDeleteObjectCommand::ReleaseTarget() {
  DetachIfTransaction(neighbour_.get());
  DetachIfTransaction(item_.get());
  TUIUndoRedoCommand::ReleaseTarget();
}

TUIURMoveObjectCommand::TUIURMoveObjectCommand(IUIElement* list, IUIElement* item,
                                               IUIElement* newPosition,
                                               IUIElement* oldPosition, int oldIndex)
    : TUIURListCommand(list, item, oldIndex),
      newPosition_(newPosition),
      oldPosition_(oldPosition) {}

void TUIURMoveObjectCommand::Undo() {
  auto list = List();
  if (list && !MoveBack(list.get())) list->MoveItem(item_.get(), oldPosition_.get());
}

void TUIURMoveObjectCommand::Redo() {
  if (auto list = List()) list->MoveItem(item_.get(), newPosition_.get());
}

void TUIURMoveObjectCommand::ReleaseTarget() {
  DetachIfTransaction(oldPosition_.get());
  DetachIfTransaction(newPosition_.get());
  DetachIfTransaction(item_.get());
  TUIUndoRedoCommand::ReleaseTarget();
}

}  // namespace cadrelle

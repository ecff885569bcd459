#include "ui/core/transaction/transaction_commands.h"

namespace cadrelle {

void TNameChangedCommand::Execute() {
  if (target_) target_->SetParam("name", Value(newName_));
}

void TObjectAddedCommand::Execute() {
  if (list_ && item_) list_->AddItem(item_.get());
}

void TObjectDeletedCommand::Execute() {
  if (list_ && item_) list_->DeleteItem(item_.get());
}

void TObjectMovedCommand::Execute() {
  if (list_ && item_) list_->MoveItem(item_.get(), targetItem_.get());
}

}  // namespace cadrelle

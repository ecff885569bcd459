#pragma once
// The log of list changes and renames an edit shadow replays into the real objects on Commit.
// Every reference here is to a real object (or real list), never to a shadow.
#include <string>

#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TTransactionCommand {
 public:
  TTransactionCommand() = default;
  TTransactionCommand(const TTransactionCommand&) = delete;
  TTransactionCommand& operator=(const TTransactionCommand&) = delete;
  virtual ~TTransactionCommand() = default;
  virtual void Execute() = 0;
};

class TNameChangedCommand : public TTransactionCommand {
 public:
  TNameChangedCommand(std::string newName, IBOMObject* target)
      : newName_(std::move(newName)), target_(target) {}
  void Execute() override;

 private:
  std::string newName_;
  RefPtr<IBOMObject> target_;
};

class TListCommand : public TTransactionCommand {
 public:
  TListCommand(IUIElement* item, IUIList* list) : item_(item), list_(list) {}

 protected:
  RefPtr<IUIElement> item_;
  RefPtr<IUIList> list_;
};

class TObjectAddedCommand : public TListCommand {
 public:
  using TListCommand::TListCommand;
  void Execute() override;
};

class TObjectDeletedCommand : public TListCommand {
 public:
  using TListCommand::TListCommand;
  void Execute() override;
};

class TObjectMovedCommand : public TListCommand {
 public:
  TObjectMovedCommand(IUIElement* item, IUIList* list, IUIElement* targetItem)
      : TListCommand(item, list), targetItem_(targetItem) {}
  void Execute() override;

 private:
  RefPtr<IUIElement> targetItem_;
};

}  // namespace cadrelle

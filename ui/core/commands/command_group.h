#pragma once
// "uicommandgroup" runs the commands of its own "commands" child as one: it is enabled while
// none of them is disabled (or always, with "AlwaysEnabled") and executes all of them.
// "uicontrolcommandgroup" first lets the element that owns its collection decide.
#include "ui/core/commands/ui_command.h"

namespace cadrelle {

class TUICommandGroup : public TUICommand {
 public:
  void Update() override;
  void Execute() override;
  // Executes every child command in order, whatever its state or the previous one did.
  virtual void ExecuteChildren();
  // The group's own commands collection (made with the group).
  RefPtr<IBOMObject> ChildCommands();

 protected:
  void Initialize() override;
  // Enabled while no child is disabled, updating the children in order up to the first
  // disabled one; handled -1.
  void GroupUpdate();

  bool busy_ = false;
};

class TUIElementCommandGroup : public TUICommandGroup {
 public:
  void Update() override;
  RefPtr<IUIElement> BoundElement() const;

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  NodeLink bound_;
};

}  // namespace cadrelle

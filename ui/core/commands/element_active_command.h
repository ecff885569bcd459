#pragma once
// The base of the commands that act on a target element of their own: "ObjectName" resolved
// relative to the element the command is bound to (empty: that element). Always enabled; an
// executed command reports handled -1 whether or not its target was found.
#include "ui/core/commands/element_command.h"

namespace cadrelle {

class TUIElementActiveCommand : public TUIElementCommand {
 public:
  void Update() override;
  // Unbound: nothing, not even a reset of the handled value.
  void Execute() override;
  virtual void ExecuteOn(IUIElement* /*target*/) {}

 protected:
  void Initialize() override;
};

// The base of the kinds that pass themselves to their target's ExecuteCommand with no sender.
class TUIForwardingActiveCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;
};

// "uiaddtextcommand": a memo target inserts "Value" at its caret.
class TUIAddTextCommand : public TUIForwardingActiveCommand {
 protected:
  void Initialize() override;
};

// "uicontrolclickcommand": a control target clicks its widget.
class TUIControlClickCommand : public TUIForwardingActiveCommand {
 protected:
  void Initialize() override;
};

}  // namespace cadrelle

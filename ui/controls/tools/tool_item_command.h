#pragma once
// A tool item bound to a command ("toolitemcommand"): its buttons and entries show the
// command's caption, hint (with the short cut), icon and enabled state and follow them; a
// click runs the command in one undo group.
#include <string_view>

#include "ui/controls/tools/tool_item.h"

namespace cadrelle {

class TUIToolItemCommand : public TUIToolItem, public virtual IUIElementSession {
 public:
  bool IsEnabled() override;
  void SessionParamChanged(std::string_view name, const Value& value) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUICommand> Command() const { return command_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void SetupToolButton(widgets::ToolButton& button) override;
  void SetupMenuItem(TMenuItem& item) override;

 private:
  void Refresh();
  void RefreshIcons();
  void Clicked(widgets::ToolButton* button);
};

}  // namespace cadrelle

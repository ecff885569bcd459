#pragma once
// "uiselectfilecommand": the system's open or save dialog, owned by the command's window, for
// the target's "ParamName"; every chosen file goes into the target's output param in turn, and
// the follow-up "Command" (relative to this command) runs after each. A cancelled dialog
// changes nothing and runs nothing.
#include <windows.h>

#include <string_view>

#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

// The dialog flags of an "Options" set text of option names ("[ofAllowMultiSelect,...]");
// EPropertyError for a name it does not know.
DWORD FileDialogOptionsFromText(std::wstring_view text);

class TUISelectFileCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;

 private:
  void RunFollowUp();
};

}  // namespace cadrelle

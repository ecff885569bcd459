#pragma once
// "uiselectwindowcommand": the window list form (ui/controls/picker/select_window_form.h) for
// the target, parented to the command's window, shown without waiting. When the form goes, OK
// gives handled -1 and, with a row chosen, the target's "WindowHandle" reports the window (0,
// then a picked-window token for the length of that change); Cancel gives -2.
#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

class TUISelectWindowCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;

 private:
  void FormResult(IBOMObject* target, HWND chosen, int modalResult);
};

}  // namespace cadrelle

#pragma once
// The commands that start a form or dialog class by the name in "ControlName" (form_registry.h,
// resource_based_dialog.h) for their target element, parented to the command's window.
// "uirunvclformcommand" shows a modal form without waiting for it: the form gets the target,
// then message $8001 before it shows; when it goes away its OK gives handled -1 and its Cancel
// -2, also to a selector that waits for it. "uishowdialogcommand" shows a resource dialog.
// A name no class has is logged and does nothing else.
#include "ui/core/commands/element_active_command.h"
#include "ui/core/commands/selector_command.h"

namespace cadrelle {

class TUIRunVCLFormCommand : public TUIElementActiveCommand, public virtual IUIModalResultSource {
 public:
  static constexpr UINT kPrepareFormMessage = WM_APP + 1;

  void ExecuteOn(IUIElement* target) override;
  // Waits for the form this command shows; false when none shows.
  bool SetModalResultSink(IUIModalResultSink* sink) override;
  bool FormShowing() const noexcept { return showing_; }

 protected:
  void Initialize() override;

 private:
  struct PendingForm;
  // The form went with that modal result (0 when it went without one).
  void FormGone(int modalResult) noexcept;

  bool showing_ = false;
  RefPtr<IUIModalResultSink> sink_;
};

class TUIShowDialogCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle

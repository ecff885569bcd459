// The model window's own commands: apply, close (silently when the command says so), the
// desktop-change check and undo and redo through the window's engine.
#include "foundation/objectmodel/object_names.h"
#include "ui/controls/window/main_form.h"
#include "ui/controls/window/ui_window.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace ui_window_commands {

bool IsType(IUICommand* command, std::string_view type) { return SameNameNoCase(command->GetTypeName(), type); }

}  // namespace ui_window_commands

using ui_window_commands::IsType;

void TUIWindow::UpdateCommand(IUICommand* command, IUIElement* sender) {
  TUIControl::UpdateCommand(command, sender);
  // The application object answers the apply first, for its own tree's unsaved changes (the
  // window's edit is not among them until it is applied): the window's changes enable it too.
  if (command && IsType(command, "uiwindowapplycommand") && EditChanged()) command->SetEnabled(true);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (IsType(command, "uiwindowapplycommand")) {
    command->SetEnabled(EditChanged());
    command->SetHandled(-1);
  } else if (IsType(command, "uiwindowclosecommand")) {
    command->SetEnabled(true);
    if (command->HasParam("TrackUIElementChanges")) {
      const bool modified = EditChanged();
      command->SetCaption(ParamWide(command, modified ? "ChangedCaption" : "NotChangedCaption", command->GetCaption()));
    }
    command->SetHandled(-1);
  } else if (name == "Undo" || name == "Redo") {
    if (RefPtr<IUIElement> engine = GetUndoRedoEngine()) {
      engine->UpdateCommand(command, sender);
    } else {
      command->SetEnabled(false);
      command->SetHandled(-1);
    }
  }
}

// A close that follows an apply (OK: apply, then close without asking) waits for the apply's
// save: when the save failed (its error box said why), the window stays open with the change
// it holds, where closing would lose it.
bool TUIWindow::KeepsUnsavedChange(IUICommand& command) {
  return command.HasParam("UnlessUnsaved") && HoldsUnsavedChange();
}

void TUIWindow::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (command && IsType(command, "uiwindowapplycommand")) Apply();
  TUIControl::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (IsType(command, "uiwindowclosecommand")) {
    if (!KeepsUnsavedChange(*command)) Close(command->HasParam("SilentClose"));
    command->SetHandled(-1);
  } else if (name == "DesktopChanged") {
    if (TUIMainForm* form = MainForm(); form && form->OnNoMonitor()) form->CenterOver(parentWindow_);
    command->SetHandled(-1);
  } else if (name == "Undo" || name == "Redo") {
    if (RefPtr<IUIElement> engine = GetUndoRedoEngine()) {
      engine->ExecuteCommand(command, sender);
    } else {
      command->SetEnabled(false);
      command->SetHandled(-1);
    }
  }
}

}  // namespace cadrelle

#include "ui/core/commands/command_registration.h"

#include "support/objects/class_registry.h"
#include "ui/core/commands/command_group.h"
#include "ui/core/commands/command_link.h"
#include "ui/core/commands/element_active_command.h"
#include "ui/core/commands/element_command.h"
#include "ui/core/commands/force_flow_command.h"
#include "ui/core/commands/param_commands.h"
#include "ui/core/commands/remote_element_command.h"
#include "ui/core/commands/selector_command.h"
#include "ui/core/commands/window_geometry_commands.h"

namespace cadrelle {

void RegisterCommandClasses() {
  RegisterObjectClass(ClassRef<TUICommand>, "bomuicommand");
  RegisterObjectClass(ClassRef<TUICommands>, "bomuicommands");
  RegisterObjectClass(ClassRef<TUICommands>, "commands");
  RegisterObjectClass(ClassRef<TUIElementCommand>, "uicontrolcommand");
  RegisterObjectClass(ClassRef<TUICommandLink>, "uicommandlink");
  RegisterObjectClass(ClassRef<TUICommandGroup>, "uicommandgroup");
  RegisterObjectClass(ClassRef<TUIElementCommandGroup>, "uicontrolcommandgroup");
  RegisterObjectClass(ClassRef<TUISelectorCommand>, "uiselectorcommand");
  RegisterObjectClass(ClassRef<TUISetParamCommand>, "uisetparamcommand");
  RegisterObjectClass(ClassRef<TUICopyParamsCommand>, "uicopyparamscommand");
  RegisterObjectClass(ClassRef<TUIUpdateSizeParamsCommand>, "uiupdatesizeparamscommand");
  RegisterObjectClass(ClassRef<TUIUpdateAlignParamsCommand>, "uiupdatealignparamscommand");
  RegisterObjectClass(ClassRef<TUIUpdatePositionParamsCommand>, "uiupdatepositionparamscommand");
  RegisterObjectClass(ClassRef<TUIUpdateCenterParamsCommand>, "uiupdatecenterparamscommand");
  RegisterObjectClass(ClassRef<TUIAddTextCommand>, "uiaddtextcommand");
  RegisterObjectClass(ClassRef<TUIControlClickCommand>, "uicontrolclickcommand");
  RegisterObjectClass(ClassRef<TUIForceFlowCommand>, "uiforceflowcommand");
  RegisterObjectClass(ClassRef<TUIRemoteElementCommand>, "uiremoteelementcommand");
}

}  // namespace cadrelle

#include "ui/core/commands/command_registration.h"

#include "support/objects/class_registry.h"
#include "ui/core/commands/command_group.h"
#include "ui/core/commands/command_link.h"
#include "ui/core/commands/element_command.h"
#include "ui/core/commands/selector_command.h"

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
}

}  // namespace cadrelle

#include "config/commands/program_command_registration.h"

#include "config/commands/center_commands.h"
#include "config/commands/configuration_commands.h"
#include "config/commands/program_info_commands.h"
#include "support/objects/class_registry.h"

namespace cadrelle::config {

void RegisterProgramCommandClasses() {
  RegisterObjectClass(ClassRef<TUIQueryCommand>, "uiquerycommand");
  RegisterObjectClass(ClassRef<TUILoadUnloadControlCenterCommand>, "uiloadunloadcentercommand");
  RegisterObjectClass(ClassRef<TUISuspendResumeControlCenterCommand>, "uisuspendresumecentercommand");
  RegisterObjectClass(ClassRef<TUIShowHelpCommand>, "uishowhelpcommand");
  RegisterObjectClass(ClassRef<TUIVisitWebPageCommand>, "uivisitwebpagecommand");
  RegisterObjectClass(ClassRef<TUISendConfigCommand>, "uisendconfigcommand");
  RegisterObjectClass(ClassRef<TUIBackupConfigCommand>, "uibackupconfigcommand");
  RegisterObjectClass(ClassRef<TUIRestoreConfigCommand>, "uirestoreconfigcommand");
  RegisterObjectClass(ClassRef<TUIGetWin32MajorVersion>, "uigetwin32majorversion");
}

}  // namespace cadrelle::config

#include "ui/controls/commands/control_command_registration.h"

#include "support/objects/class_registry.h"
#include "ui/controls/commands/change_icon_command.h"
#include "ui/controls/commands/choose_commands.h"
#include "ui/controls/commands/control_link_command.h"
#include "ui/controls/commands/form_commands.h"
#include "ui/controls/commands/select_file_command.h"
#include "ui/controls/commands/select_folder_command.h"
#include "ui/controls/commands/select_region_command.h"
#include "ui/controls/commands/select_window_command.h"
#include "ui/controls/commands/show_frame_rect_command.h"
#include "ui/controls/commands/window_open_commands.h"

namespace cadrelle {

void RegisterControlCommandClasses() {
  RegisterObjectClass(ClassRef<TUIRunUIWindowCommand>, "uirunuiwindowcommand");
  RegisterObjectClass(ClassRef<TUIRunVCLFormCommand>, "uirunvclformcommand");
  RegisterObjectClass(ClassRef<TUIShowDialogCommand>, "uishowdialogcommand");
  RegisterObjectClass(ClassRef<TUIControlLinkCommand>, "uicontrollinkcommand");
  RegisterObjectClass(ClassRef<TUIWindowCloseCommand>, "uiwindowclosecommand");
  RegisterObjectClass(ClassRef<TUIWindowApplyCommand>, "uiwindowapplycommand");
  RegisterObjectClass(ClassRef<TUIShowFrameRectCommand>, "uishowframerectcommand");
  RegisterObjectClass(ClassRef<TUISetVisualContextCommand>, "uisetvisualcontextcommand");
  RegisterObjectClass(ClassRef<TUISelectFileCommand>, "uiselectfilecommand");
  RegisterObjectClass(ClassRef<TUISelectFolderCommand>, "uiselectfoldercommand");
  RegisterObjectClass(ClassRef<TUISelectColorCommand>, "uiselectcolorcommand");
  RegisterObjectClass(ClassRef<TUISelectFontCommand>, "uiselectfontcommand");
  RegisterObjectClass(ClassRef<TUISelectWindowCommand>, "uiselectwindowcommand");
  RegisterObjectClass(ClassRef<TUISelectRegionCommand>, "uiselectregioncommand");
  RegisterObjectClass(ClassRef<TUIChangeIconCommand>, "uichangeiconcommand");
}

}  // namespace cadrelle

#pragma once
// "uiselectcolorcommand" and "uiselectfontcommand": the system's colour and font dialogs, owned
// by the command's window, started at the target's value and writing the choice back into it.
// A cancelled dialog changes nothing.
#include <windows.h>

#include <string_view>

#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

// The dialogs' flags of "Options" set texts of option names ("[cdFullOpen]", "[fdForceFontExist]");
// EPropertyError for a name they do not know.
DWORD ColorDialogOptionsFromText(std::wstring_view text);
DWORD FontDialogOptionsFromText(std::wstring_view text);

// The colour of the target's "ParamName" (no colour, $1FFFFFFF, when missing) into its
// "OutputParamName" (default: the same param) as an integer.
class TUISelectColorCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

// The target's "FontName" (default "MS Sans Serif") and "FontSize" in points (0: the default
// font's size at the screen's pixels per inch).
class TUISelectFontCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle

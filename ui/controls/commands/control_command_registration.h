#pragma once

namespace cadrelle {

// Registers the command kinds that open or reach windows of the program
// ("uirunuiwindowcommand", "uirunvclformcommand", "uishowdialogcommand",
// "uicontrollinkcommand", "uiwindowclosecommand", "uiwindowapplycommand",
// "uishowframerectcommand", "uisetvisualcontextcommand", "uiselectfilecommand",
// "uiselectfoldercommand", "uiselectcolorcommand", "uiselectfontcommand",
// "uiselectwindowcommand", "uiselectregioncommand", "uichangeiconcommand"). Call once at start, after RegisterCommandClasses.
void RegisterControlCommandClasses();

}  // namespace cadrelle

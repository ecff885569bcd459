#pragma once

namespace cadrelle {

// Registers the command base and dispatch kinds ("bomuicommand", "uicontrolcommand",
// "uicommandlink", "uicommandgroup", "uicontrolcommandgroup", "uiselectorcommand") and the
// commands collection ("bomuicommands", "commands"). Call once at start, after the object
// model's classes.
void RegisterCommandClasses();

}  // namespace cadrelle

#pragma once

namespace cadrelle {

// Registers the command base and dispatch kinds ("bomuicommand", "uicontrolcommand",
// "uicommandlink", "uicommandgroup", "uicontrolcommandgroup", "uiselectorcommand"), the
// commands collection ("bomuicommands", "commands") and the kinds that need no window (param
// and geometry commands, add-text, control click, force flow, remote element). Call once at
// start, after the object model's classes.
void RegisterCommandClasses();

}  // namespace cadrelle

#pragma once
// The UI-context text of a window or control: which controls below it keep a context of their
// own (a selection, a page) and which control is active, as a backslash descriptor
// ("\control={\name=<path>\context={...}}", "\params={\ActiveControl=<path>}"), so that the
// same view can be restored later (undo, navigation, requests of the center).
#include <string>
#include <string_view>

#include "ui/controls/ui_control_interfaces.h"

namespace cadrelle {

void GetControlUIContext(IUIControl* control, std::string& text, bool controlsOnly);
void ApplyUIContext(IBOMObject* object, std::string_view text);
bool MatchesUIContext(IBOMObject* object, std::string_view text);

}  // namespace cadrelle

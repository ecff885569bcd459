#pragma once
// The window that the dialogs, forms and message boxes a command opens get as their parent:
// the form of the nearest owner of the command that is a UI control.
#include <windows.h>

namespace cadrelle {

class IBOMObject;

// Null when no owner is a control or its window has no form handle yet.
HWND CommandWindowHandle(IBOMObject* command);

}  // namespace cadrelle

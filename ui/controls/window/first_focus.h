#pragma once
// Where a model window's form puts the focus when it is activated the first time and nobody
// chose a control before: the first selected XP bar (in the order of the form's child windows)
// that holds controls; the bar itself while it is collapsed, else its first tree view that can
// take the focus. Null when the form has no such bar.
#include <windows.h>

namespace cadrelle {

HWND FirstActivationFocus(HWND form);

}  // namespace cadrelle

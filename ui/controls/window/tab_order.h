#pragma once
// The order Tab walks a model window's controls in: the order they are shown in, top to bottom
// and left to right, each container's controls together, so that the button row aligned at
// the bottom comes last although the window's template creates it first. The dialog manager
// walks a container's children in their z-order; arranging puts the shown children of every
// container into that order (those that overlap each other keep theirs: their z-order is what
// is drawn on top).
#include <windows.h>

namespace cadrelle {

void ArrangeTabOrder(HWND form);

// The first shown, enabled tab stop of the form in its current tab order; null when none.
HWND FirstTabStop(HWND form);

}  // namespace cadrelle

#pragma once
#include <windows.h>

namespace cadrelle {

// A caption button as its preview shows it: the bitmap filled with the colour, the background
// icon stretched over it (without one, a push-button frame), and the button icon at its own
// size in the middle. False when the bitmap cannot be drawn on.
bool PaintSkinIconPreview(HICON button, HICON background, HBITMAP bitmap, COLORREF colour);

}  // namespace cadrelle

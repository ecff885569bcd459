#pragma once
// Shows the user which window a row of the window list stands for: the window's caption
// flashes and an inverted frame blinks three times over it on the screen. The blinking runs
// on a short thread of its own, which touches nothing of the program.
#include <windows.h>

namespace cadrelle {

// Inverts a frame of four 3-pixel strips just inside the window's rectangle on the screen's
// device context; a second call restores the pixels. Nothing for a handle that is no window or
// a rectangle too small.
void InvertWindowFlashFrame(HWND window) noexcept;

// Starts the thread and returns at once; nothing for a null handle. False when no thread
// could be started.
bool StartWindowFlash(HWND window) noexcept;

}  // namespace cadrelle

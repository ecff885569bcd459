#pragma once
// Hidden windows of the library and the programs whose messages go to a window method.
#include <windows.h>

#include "support/windows/window_method.h"

namespace cadrelle::hook {

inline constexpr char kUtilityWindowClass[] = "TPUtilWindow-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC";

// Creates an ANSI window of className (nullptr: the default utility class, registered with the
// arrow cursor) in this module, with parent (HWND_MESSAGE for a message-only window). With a
// method, a thunk becomes its window procedure and is kept in its first extra pointer.
// Returns nullptr when the window or its thunk cannot be made.
HWND CreateUtilityWindow(WindowMethod method, HWND parent, const char* className, DWORD style, DWORD exStyle);

// Clears the variable, destroys the window and returns its thunk to the pool. A window of
// another thread that refuses DestroyWindow falls back to the default window procedure and
// gets WM_CLOSE without waiting.
void DestroyUtilityWindow(HWND& window);

}  // namespace cadrelle::hook

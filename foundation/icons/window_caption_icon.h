#pragma once
#include <windows.h>

namespace cadrelle {

// The small icon as the window's caption shows it, drawn by the system's caption drawing and
// cut out against its background: a new icon (the caller destroys it), or null when the
// caption shows none, or when the window does not answer a message within 100 ms (the
// drawing would wait for it). A width or height of 0 is the small-icon metric.
HICON GetWindowCaptionIcon(HWND window, int width, int height);

}  // namespace cadrelle

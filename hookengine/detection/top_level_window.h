#pragma once
// Which windows are worth extending: top-level windows, top-level tool windows and windows
// that behave as MDI children, but never the messenger clients' own windows.
#include <windows.h>

namespace cadrelle::hook {

bool IsTopLevelAppWindow(HWND window) noexcept;

}  // namespace cadrelle::hook

#pragma once
// Which windows are worth extending (or listing): top-level windows, top-level tool windows and
// windows that behave as MDI children, but never windows of the excluded classes (the
// messenger clients' own windows, recognised by class atom).
#include <windows.h>

namespace cadrelle {

// A zero atom excludes nothing.
bool IsTopLevelAppWindow(HWND window, ATOM excludedClass, ATOM otherExcludedClass) noexcept;

}  // namespace cadrelle

#pragma once
// Which windows the preview service captures: visible, restored top-level windows with a
// client area whose class is not one of the helper, shell, menu and tool-tip classes that no
// one wants a picture of.
#include <windows.h>

#include <string_view>

namespace cadrelle::center {

// The class name (as rule matching sees it) is on one of the two exclusion lists.
bool IsExcludedPreviewClass(std::wstring_view className);

// The window exists, is no child, is visible and not minimized, has a non-empty client
// rectangle and a class that is not excluded.
bool IsPreviewableWindow(HWND window);

// The window belongs to that process (0 never matches).
bool IsWindowOfProcess(HWND window, DWORD processId) noexcept;
DWORD WindowProcessId(HWND window) noexcept;

}  // namespace cadrelle::center

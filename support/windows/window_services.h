#pragma once
// Small services of the window routines: mouse key states, visual-style names, taskbar tabs,
// common controls and waits.
#include <windows.h>

#include <string>

namespace cadrelle {

// Buttons of a mouse message (1 left, 2 right, 16 middle; client or non-client) plus the
// current Shift (4), Ctrl (8), Alt (0x80) and Windows-key (0x100) states.
void MouseMessageToKeyState(UINT message, UINT& keys, bool& doubleClick) noexcept;

// The current visual style's file name without folder and ".MSSTYLES", and its colour scheme;
// false when visual styles are unavailable or the call fails.
bool GetVisualStyleName(std::wstring& name, std::wstring& colorScheme);

// Initialises COM once for this module (on the first calling thread); the result is kept.
bool EnsureComInitialized() noexcept;
// Uninitialises COM when EnsureComInitialized had initialised it.
void ReleaseComInitialization() noexcept;
bool TaskbarDeleteTab(HWND window) noexcept;
bool TaskbarAddTab(HWND window) noexcept;

void InitCommonControlsAll() noexcept;
// True when the wait timed out.
bool WaitTimedOut(HANDLE handle, DWORD ms) noexcept;

}  // namespace cadrelle

#pragma once
// Layered-window transparency of foreign windows, in percent (0 opaque, 100 invisible).
#include <windows.h>

namespace cadrelle {

// Alpha for a percent: (100 - percent) * 255 / 100, the percent clamped to 0..100.
BYTE TransparencyToAlpha(int percent) noexcept;
bool SetWindowTransparency(HWND window, int percent) noexcept;
// Also for a hidden window: shown off screen for the change, then hidden and moved back.
bool SetWindowTransparencyHidden(HWND window, int percent) noexcept;
// percent from the layered alpha (0 without alpha); the result is whether a colour key is set.
bool GetLayeredTransparency(HWND window, int& percent) noexcept;
int GetWindowTransparency(HWND window) noexcept;
void RemoveWindowTransparency(HWND window) noexcept;

}  // namespace cadrelle

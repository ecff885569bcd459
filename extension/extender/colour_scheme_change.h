#pragma once
// Messages that tell a window that the colour scheme of title bars and accents changed.
#include <windows.h>

namespace cadrelle::hook {

// WM_DWMCOLORIZATIONCOLORCHANGED, WM_THEMECHANGED, or WM_WININICHANGE whose lParam names the
// "ImmersiveColorSet" section (any letter case; a wide text for a Unicode window, else ANSI).
bool IsColourSchemeChange(UINT message, LPARAM lParam, bool unicodeWindow) noexcept;

}  // namespace cadrelle::hook

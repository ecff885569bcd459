#pragma once
// The mouse sonar: a window that shows shrinking circles around a point for a moment and then
// destroys itself. Its creator makes it hidden, at least 200 by 200 pixels, and starts timer 1;
// the first tick shows it.
#include <windows.h>

namespace cadrelle {

inline constexpr wchar_t kMouseSonarClass[] = L"Tarnwell_MouseSonarWindow";
inline constexpr wchar_t kMouseSonarStepProperty[] = L"5DD634CD-C7AF-4086-AB71-3419FDB3EA9E";
inline constexpr UINT kMouseSonarTimerId = 1;
inline constexpr UINT kMouseSonarIntervalMs = 60;

bool RegisterMouseSonarClass(HINSTANCE instance) noexcept;
void UnregisterMouseSonarClass(HINSTANCE instance) noexcept;
LRESULT CALLBACK MouseSonarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace cadrelle

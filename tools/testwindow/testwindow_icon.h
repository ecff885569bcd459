#pragma once
// The demo window's icon: a square of one colour that nothing else on the desktop shows, so the
// icon that stands for the hidden window can be found on the screen's pixels.
#include <windows.h>

namespace cadrelle::testwindow {

// The fill, as a 32-bit screen capture holds it (0x00RRGGBB).
inline constexpr DWORD kIconFill = 0x00C8189C;
inline constexpr DWORD kIconFrame = 0x00301018;

}  // namespace cadrelle::testwindow

#pragma once
// Icons of foreign windows. Each routine returns a new icon that the caller destroys, or nil.
#include <windows.h>

namespace cadrelle {

// The window's small icon, else its big icon, the class icons or the stock application icon;
// anything but a small icon is scaled to the small-icon size.
HICON GetWindowSmallIcon(HWND window) noexcept;
// The window's big icon (asked only with askWindow), else the class icon, else the stock icon.
HICON GetWindowLargeIcon(HWND window, bool askWindow) noexcept;

}  // namespace cadrelle

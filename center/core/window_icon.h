#pragma once
// Icons of any window, for the center's menus and previews. Each routine returns a new icon
// that the caller destroys.
#include <windows.h>

#include <string>

namespace cadrelle::center {

// The window's small (big false) or large icon: asked of the window (never of a hung one),
// else its class icons, what its caption shows (only when it answered), its taskbar group
// icon, and at last the system's default application icon. Never null.
HICON GetWindowIcon(HWND window, bool big);
// The icon the taskbar groups the window's program under, from the program's registration
// ("TaskbarGroupIcon") or the program file itself; null when there is none.
HICON GetTaskbarGroupIcon(HWND window, bool big);
// The icon of the system image list for an icon location; null when it has none.
HICON IconFromSystemImageList(const std::wstring& path, int index, bool big);
// A mirrored copy (right-to-left), or a plain copy when mirror is false or mirroring fails.
HICON MirrorIcon(HICON icon, bool mirror);

}  // namespace cadrelle::center

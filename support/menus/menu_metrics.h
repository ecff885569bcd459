#pragma once
// System values the owner-drawn menus depend on.
#include <windows.h>

namespace cadrelle {

// The non-client metrics (the menu font, menu height and width); false when they cannot be
// read.
bool ReadNonClientMetrics(NONCLIENTMETRICSW& metrics) noexcept;
// Menus of the flat kind (every system since Windows 98 and 2000): a menu bar entry is drawn
// with edges, not filled.
bool NewerMenus() noexcept;
// Windows 2000 or later: menus hide the hot-key underlines until the keyboard is used.
bool NtFiveOrLater() noexcept;

}  // namespace cadrelle

#pragma once
// The search for a child window that draws a menu bar over the extended window's caption
// (Office ribbons and the ribbons and skins of a few other programs).
#include <windows.h>

#include <functional>

namespace cadrelle::hook {

struct MenuBarSearch {
  LONG windowTop = 0;  // screen y of the window rectangle's top
  LONG clientTop = 0;  // screen y of the client area's top
  HWND found = nullptr;
  int shift = 0;  // how far above the tops a scaled ribbon may start
};

// From Windows 10 on a ribbon may start (DPI - 96) / 24 pixels above the window's tops.
int MenuBarShift(bool win10OrGreater, UINT monitorDpi) noexcept;
// The record for the window as it is now (shift from its monitor's DPI).
MenuBarSearch NewMenuBarSearch(HWND window);
// Whether child covers the caption as a menu bar; sets search.found when it does.
// hostHasMso: the host process has mso.dll loaded.
bool IsCaptionMenuBarWindow(HWND child, MenuBarSearch& search, bool hostHasMso);

// The search's timing: the first attempt, the next ones, the re-check of a subclassed menu bar
// and the full re-check (milliseconds). Tests shorten them; attempts report to the observer.
struct MenuBarTiming {
  unsigned first = 300;
  unsigned next = 1000;
  unsigned recheck = 300;
  unsigned fullRecheck = 2000;
};
const MenuBarTiming& MenuBarSearchTiming() noexcept;
void SetMenuBarSearchTimingForTests(const MenuBarTiming& timing) noexcept;
// Called at each search attempt with the window and the interval after which it ran.
using MenuBarAttemptObserver = std::function<void(HWND window, unsigned interval)>;
void SetMenuBarAttemptObserverForTests(MenuBarAttemptObserver observer);

}  // namespace cadrelle::hook

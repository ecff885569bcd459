#pragma once
// The center's helpers around shell windows, the clipboard and drawing.
#include <windows.h>

#include <string_view>

namespace cadrelle {

// Empties the clipboard and puts the text there as ANSI text; false on failure.
bool CopyTextToClipboard(std::string_view text);
// The window exists and the system considers it hung.
bool IsHungWindow(HWND window);

// "MSTaskSwWClass" inside "ReBarWindow32" inside the taskbar; the taskbar handle is kept and
// looked up again once it is no longer a window.
HWND GetTaskSwitcherWindow();
// Before Windows 7 the task switcher; from Windows 7 the window in the taskbar's property
// "TaskbandHWND".
HWND GetTaskbandWindow();
// The desktop's "SysListView32" inside `parent`; without a parent, inside the "SHELLDLL_DefView"
// under "Progman", else under the "WorkerW" window that shares Progman's user value.
HWND GetDesktopListView(HWND parent = nullptr);
// The taskbar's edge from the shell: left 4, top 3, right 2, bottom 1 (also when the shell
// does not answer).
int GetTaskbarEdgeCode();

// A vertical gradient between two grey levels (0-255); a solid fill when they are equal.
void FillGreyGradient(HDC dc, const RECT& rect, int from, int to);

// The foreground window; before Windows 8 the hosted window of a frame that names one; then
// the window a "{0BB5F2AC-...}" property points to, when there is one.
HWND GetActiveTopWindow();

}  // namespace cadrelle

#pragma once
// The non-invasive mark: a window property that a window extender sets on a window it serves
// without subclassing; the thread hooks then feed that window's messages to its extender.
// Setting and removing go through here, so that the hooks ask for the property only while
// some window of the process carries it.
#include <windows.h>

namespace cadrelle::hook {

void SetNoninvasiveMark(HWND window) noexcept;
void RemoveNoninvasiveMark(HWND window) noexcept;
bool HasNoninvasiveMark(HWND window) noexcept;

}  // namespace cadrelle::hook

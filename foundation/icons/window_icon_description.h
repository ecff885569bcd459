#pragma once
#include <windows.h>

#include <string>

namespace cadrelle {

// The icons of a window as a description: its small icon as the caption shows it (unnamed),
// then its large one ("big"), both with the storage of the window's executable at index 0.
// Empty when the window shows no small icon. The window-rule model takes a picked window's
// icon this way.
std::string GetWindowIconDescription(HWND window);

}  // namespace cadrelle

#pragma once
// The region of a window, set on behalf of the window's own process (messenger code 51:
// the window, a rectangle and a redraw flag, packed).
#include <windows.h>

#include <string_view>

namespace cadrelle::center {

// The window exists and its thread belongs to the process.
bool WindowBelongsTo(HWND window, DWORD processId) noexcept;

// Reads [window, rectangle (16 bytes), redraw flag]; nothing when a field is missing or the
// window is gone. An empty rectangle removes the region and lets the window redraw its frame
// (with the flag also its contents); any other becomes the window's region.
void SetWindowRegion(std::string_view data) noexcept;

}  // namespace cadrelle::center

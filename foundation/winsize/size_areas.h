#pragma once
// Window sizes and positions in units: conversions against the monitor's work area and the
// whole screen, and size texts resolved to pixels. Each routine comes twice: with the window,
// whose reference areas come from the system and the monitor model, and with the areas given
// (what the window form computes once, and what tests inject).
#include <windows.h>

#include <string_view>

#include "foundation/winsize/size_texts.h"

namespace cadrelle {

// The two reference areas of a window: percents of the monitor (unit 1) take the monitor
// area, percents of the screen (unit 2) and pixels counted from the far edge the screen area.
struct TWinSizeAreas {
  RECT monitor{};
  RECT screen{};
};

// An MDI child or captioned child window: its parent's client rectangle for both. Otherwise
// with fewer than two desktop monitors the desktop work area for both; with more the work area
// of the window's monitor and the virtual screen (each read only when asked for). In the two
// latter cases both grow by the window's invisible frame.
TWinSizeAreas WinSizeAreasForWindow(HWND window, bool needMonitor, bool needScreen);
// The extents that unit conversions divide by: with fewer than two desktop monitors the desktop
// work area for both; else the work area of the window's monitor and the virtual screen.
TWinSizeAreas WinSizeConversionAreas(HWND window);

// Value from one unit to another along one axis (integer division truncating toward zero;
// products in 64 bits, the result limited to 32 bits). An empty extent that would be divided
// by leaves the value as it is.
int ConvertSizeUnits(int value, TSizeUnit from, TSizeUnit to, int monitorExtent, int screenExtent);
int ConvertWidthUnits(HWND window, int value, TSizeUnit from, TSizeUnit to);
int ConvertHeightUnits(HWND window, int value, TSizeUnit from, TSizeUnit to);

// One side to resolve: a percent is taken of the area's extent (counted from the far edge as
// 100 - value); pixels stay, or count back from the screen area's far edge.
struct TSizeSide {
  int Value = 0;
  TSizeUnit Unit = TSizeUnit::Pixels;
  bool Enabled = false;
  bool FromFarEdge = false;
};

// Only enabled sides are written. With addOrigin percents add their area's left (top) edge.
void ResolveWinSizeCoords(const TWinSizeAreas& areas, const TSizeSide& xSide, const TSizeSide& ySide,
                          int& x, int& y, bool addOrigin);
void ResolveWinSizeCoords(HWND window, const TSizeSide& xSide, const TSizeSide& ySide, int& x, int& y,
                          bool addOrigin);

// A size text as an extent or as a point (percents from their area's origin). A text that is
// not two parsable sides, or whose sides are both switched off, writes nothing.
void WinSizeTextToExtent(const TWinSizeAreas& areas, std::string_view text, bool xFromFarEdge,
                         bool yFromFarEdge, int& x, int& y);
void WinSizeTextToExtent(HWND window, std::string_view text, bool xFromFarEdge, bool yFromFarEdge, int& x,
                         int& y);
void WinSizeTextToPoint(const TWinSizeAreas& areas, std::string_view text, bool xFromFarEdge,
                        bool yFromFarEdge, int& x, int& y);
void WinSizeTextToPoint(HWND window, std::string_view text, bool xFromFarEdge, bool yFromFarEdge, int& x,
                        int& y);

}  // namespace cadrelle

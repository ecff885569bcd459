#pragma once
// Monitor rectangles and work areas straight from the system, for code that has no monitor
// model to ask (or whose model cannot answer). Every routine answers something usable: an
// empty rectangle or the primary work area when the system gives nothing.
#include <windows.h>

#include "support/geometry/rects.h"

namespace cadrelle {

// The monitor's rectangle; empty when it cannot be read.
RECT GetMonitorRectLocal(HMONITOR monitor);
// The monitor's work area; the primary work area when it cannot be read.
RECT GetMonitorWorkRectLocal(HMONITOR monitor);
// The work area of the monitor nearest to the point or the rectangle; else the primary one.
RECT GetWorkRectForPointLocal(POINT point);
RECT GetWorkRectForRectLocal(const RECT& rect);
// The work areas of the desktop monitors, in display-device order.
TRects GetDesktopMonitorsWorkRectsLocal();
// Width below height.
bool IsPortraitRect(const RECT& rect) noexcept;

}  // namespace cadrelle

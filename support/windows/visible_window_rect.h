#pragma once
// The rectangle a window visibly covers. Under desktop composition the window rectangle
// includes invisible resize borders; the DWM frame bounds do not, but they come in physical
// pixels and must be mapped to the window's logical coordinates through the monitor model.
#include <windows.h>

namespace cadrelle {

// The monitor model's view of the desktop monitors (supplied by the hook engine).
class MonitorCoordinateMapper {
 public:
  virtual ~MonitorCoordinateMapper() = default;
  virtual int DesktopMonitorCount() = 0;
  // Maps the rectangle from physical to logical coordinates of monitor index; false when the
  // mapping is not possible.
  virtual bool MapPhysicalToLogical(int index, RECT& rect) = 0;
  // The same for the desktop monitor nearest to the given logical rectangle.
  virtual bool MapPhysicalToLogicalNearest(const RECT& nearTo, RECT& rect) = 0;
};
// Not owned; nil leaves frame bounds as the system gives them.
void SetMonitorCoordinateMapper(MonitorCoordinateMapper* mapper) noexcept;

// The DWM frame bounds in logical coordinates (composition on), else the window rectangle.
RECT GetVisibleWindowRect(HWND window) noexcept;
// Under composition: each edge of rect moves by sign * (frame bounds - window rectangle).
void AdjustRectByFrameBounds(HWND window, RECT& rect, int sign) noexcept;
// For a window marked for parent mapping: screen coordinates to its parent's client ones.
void MapRectToMarkedParent(HWND window, RECT& rect) noexcept;

}  // namespace cadrelle

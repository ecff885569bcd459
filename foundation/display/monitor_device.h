#pragma once
// What every monitor model keeps of one display device: its name, this process's monitor of
// that name, its rectangles and how they scale. The programs' model learns the physical
// rectangle from the device's position and mode, a hooked process's from the center's table;
// both join the process's own monitor by the device name.
#include <windows.h>

#include <string>

#include "foundation/display/desktop_monitors.h"

namespace cadrelle {

struct TMonitorDevice {
  std::wstring deviceName;     // GDI name of the source, at most 32 characters
  HMONITOR monitor = nullptr;  // this process's monitor of the name; null: none
  RECT physicalRect{};         // desktop position and size in physical pixels
  RECT monitorRect{};          // logical, as the system reports it to this process
  RECT workRect{};
  bool cloneSlave = false;
  bool scaled = false;                        // the physical and the logical rectangle differ
  int physicalExtent = 0, logicalExtent = 0;  // heights for a portrait monitor, else widths

  // The desktop monitor of the device's name gives the handle, the rectangle and the work
  // area; false, with nothing changed, when no monitor has the name.
  bool TakeDesktopMonitor(const TDesktopMonitorInfos& monitors);
  // Sets scaled and the extents from the physical and the logical rectangle.
  void MeasureScale() noexcept;
};

}  // namespace cadrelle

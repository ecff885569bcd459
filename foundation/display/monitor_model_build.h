#pragma once
// The two ways the monitor model learns its devices, and the step that places a device on the
// desktop. Each build fills a fresh list: the caller's list changes only when a build
// completes.
#include <windows.h>

#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/multi_monitor_center.h"

namespace cadrelle {

class DisplaySystem;

// One device per listed path of the display configuration. The system's error when there is
// no snapshot; ERROR_GEN_FAILURE when the build raised (it is then reported as a fault and
// nothing of it is kept).
LONG BuildFromDisplayConfig(DisplaySystem& system, bool centerBuild,
                            std::vector<TDisplayDeviceObject>& devices);
// One device per display device without mirroring drivers, in enumeration order.
void BuildFromDisplayDevices(DisplaySystem& system, bool centerBuild,
                             std::vector<TDisplayDeviceObject>& devices);
// The desktop monitor of the device's name gives its handle and logical rectangles (kept when
// none matches); the physical rectangle, the scaling and the extents follow.
void PlaceOnDesktop(TDisplayDeviceObject& device, const TDesktopMonitorInfos& monitors);
// The current mode located in the device's list, or inserted keeping it sorted; the center
// keeps only the current mode.
void SetCurrentMode(TDisplayDeviceObject& device, const TDisplayMode& mode, bool centerBuild);

}  // namespace cadrelle

#include "foundation/display/monitor_device.h"

#include "foundation/display/local_monitor_rects.h"
#include "support/geometry/rects.h"

namespace cadrelle {

bool TMonitorDevice::TakeDesktopMonitor(const TDesktopMonitorInfos& monitors) {
  const int found = FindDesktopMonitorByName(monitors, deviceName);
  if (found < 0) return false;
  const TDesktopMonitorInfo& desktop = monitors[static_cast<std::size_t>(found)];
  monitor = desktop.monitor;
  monitorRect = desktop.info.rcMonitor;
  workRect = desktop.info.rcWork;
  return true;
}

void TMonitorDevice::MeasureScale() noexcept {
  scaled = !SameRect(physicalRect, monitorRect);
  if (IsPortraitRect(monitorRect)) {
    physicalExtent = physicalRect.bottom - physicalRect.top;
    logicalExtent = monitorRect.bottom - monitorRect.top;
  } else {
    physicalExtent = physicalRect.right - physicalRect.left;
    logicalExtent = monitorRect.right - monitorRect.left;
  }
}

}  // namespace cadrelle

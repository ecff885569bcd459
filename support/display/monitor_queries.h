#pragma once
// The monitor questions that both monitor models answer, the programs' (the center's and the
// configuration program's, foundation/display/multi_monitor_center.h) and a hooked process's
// (hookengine/monitor/monitor_client.h): which desktop monitor or work area holds a point, a
// rectangle or a window, the desktop monitors and devices in order, physical versus logical
// coordinates of a scaled monitor, and the subscribers told when the picture changes.
#include <windows.h>

#include <string_view>

#include "support/display/monitor_model_types.h"
#include "support/geometry/rects.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

class IMonitorQueries : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{CEAF347B-9A3D-4FDF-8C8A-105C90C7B246}";

  virtual void Subscribe(const RefPtr<IMMCenterSubscriber>& subscriber) = 0;
  // Removes the last added entry of this very subscriber, if any.
  virtual void Unsubscribe(const IMMCenterSubscriber* subscriber) = 0;
  // Calls every subscriber over a copy of the list, outside the lock: subscribers may
  // subscribe or unsubscribe from inside their notification.
  virtual void NotifySubscribers(TMMCenterUpdateType reason) = 0;

  virtual int GetDesktopMonitorCount() const = 0;
  virtual TMonitors GetDesktopMonitors() const = 0;
  virtual bool IsPrimaryMonitor(HMONITOR monitor) const = 0;
  virtual bool GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const = 0;
  virtual bool GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const = 0;
  virtual TRects GetDesktopMonitorsRects() const = 0;
  virtual TRects GetDesktopMonitorsWorkRects() const = 0;
  virtual TRects GetDesktopMonitorsPhysicalRects() const = 0;
  // All devices; with skipClones a clone slave is left out (cfmSkip) or empty (cfmMakeEmpty).
  virtual TRects GetMonitorRects(bool skipClones, TCloneFilteringMode mode) const = 0;
  virtual int GetDeviceIndexFromHMonitor(HMONITOR monitor) const = 0;
  virtual HMONITOR GetHMonitorFromDeviceIndex(int index) const = 0;
  virtual int GetDeviceCount() const = 0;
  // In place, with the monitor's scaled device; unchanged when its device needs no scaling.
  // False when no attached device has the monitor.
  virtual bool MapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count) const = 0;
  virtual bool MapLogicalToPhysicalPoints(HMONITOR monitor, POINT* points, int count) const = 0;
  virtual HMONITOR GetMonitorFromPhysicalPoint(POINT point) const = 0;
};

}  // namespace cadrelle

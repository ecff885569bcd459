#pragma once
// The monitor model of a hooked process: the center's table of display devices joined with
// what this process sees of the monitors (logical rectangles, work areas, monitor handles).
// It answers which monitor or work area belongs to a point, a rectangle or a window, and maps
// between the physical coordinates of the table and the logical ones of this process.
//
// The device values form one picture that is built aside and swapped in whole (Update and
// UpdateMonitors alike), so a reader on another thread always sees a complete picture.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "support/collections/interface_collection.h"
#include "support/display/monitor_model_types.h"
#include "support/display/monitor_queries.h"
#include "support/display/monitor_subscribers.h"
#include "support/display/monitor_table.h"
#include "support/geometry/rects.h"
#include "support/objects/ref_ptr.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

// One record of the table, joined with this process's monitor of the same device name. The
// process's values stay 0 when no monitor of the process has that name.
struct TDisplayDeviceClientObject {
  std::wstring deviceName;
  bool attached = false;
  bool cloneSlave = false;
  RECT monitorRealRect{};
  HMONITOR monitorHandle = nullptr;
  RECT monitorVirtualRect{};
  RECT monitorVirtualWorkRect{};
  bool needScaling = false;
  // Extents used for mapping: heights for a portrait virtual rectangle, else widths.
  int realSize = 0;
  int virtualSize = 0;

  bool IsDesktopMonitor() const noexcept { return attached && !cloneSlave; }
};

// The questions both monitor models answer are IMonitorQueries; these are the client's own.
class IMultiMonitorCenterClient : public virtual IMonitorQueries {
 public:
  static constexpr std::string_view kIID = "{0F57A593-7FE5-4511-ACBA-83AAE7BAC18B}";
  // Re-reads the center's table. Without the section, or with an empty or malformed table,
  // nothing changes.
  virtual MonitorTableState Update() = 0;
  // Refreshes this process's values of every attached device; the device list stays.
  virtual void UpdateMonitors() = 0;
};

class TMultiMonitorCenterClient : public RefCounted<IMultiMonitorCenterClient> {
 public:
  TMultiMonitorCenterClient();

  MonitorTableState Update() override;
  void UpdateMonitors() override;
  // The same from given inputs: the table's records and this process's monitors.
  void UpdateFrom(const std::vector<MonitorRecord>& records, const TDesktopMonitorInfos& local);
  void UpdateMonitorsFrom(const TDesktopMonitorInfos& local);

  void Subscribe(const RefPtr<IMMCenterSubscriber>& subscriber) override;
  void Unsubscribe(const IMMCenterSubscriber* subscriber) override;
  void NotifySubscribers(TMMCenterUpdateType reason) override;
  // A copy of the subscribers / replaces them by a copy of another list.
  std::vector<RefPtr<IMMCenterSubscriber>> GetSubscribers() const;
  void SetSubscribers(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers);

  int GetDesktopMonitorCount() const override;
  TMonitors GetDesktopMonitors() const override;
  bool IsPrimaryMonitor(HMONITOR monitor) const override;
  bool GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const override;
  bool GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const override;
  bool GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const override;
  bool GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const override;
  bool GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const override;
  TRects GetDesktopMonitorsRects() const override;
  TRects GetDesktopMonitorsWorkRects() const override;
  TRects GetDesktopMonitorsPhysicalRects() const override;
  TRects GetMonitorRects(bool filterClones, TCloneFilteringMode mode) const override;
  int GetDeviceIndexFromHMonitor(HMONITOR monitor) const override;
  HMONITOR GetHMonitorFromDeviceIndex(int index) const override;
  int GetDeviceCount() const override;
  bool MapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count) const override;
  bool MapLogicalToPhysicalPoints(HMONITOR monitor, POINT* points, int count) const override;
  HMONITOR GetMonitorFromPhysicalPoint(POINT point) const override;

  // The devices of the current picture (a copy).
  std::vector<TDisplayDeviceClientObject> Devices() const;

 private:
  class Picture;

  RefPtr<Picture> Current() const;
  bool MapPoints(HMONITOR monitor, POINT* points, int count, bool toLogical) const;
  void Publish(RefPtr<Picture> picture);

  mutable win::CriticalSection pictureLock_;
  RefPtr<Picture> picture_;
  TMMSubscriberList subscribers_;
};

}  // namespace cadrelle::hook

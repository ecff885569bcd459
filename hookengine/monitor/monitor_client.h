#pragma once
// The monitor model of a hooked process: the center's table of display devices joined with
// what this process sees of the monitors (logical rectangles, work areas, monitor handles).
// It answers which monitor or work area belongs to a point, a rectangle or a window, and maps
// between the physical coordinates of the table and the logical ones of this process.
//
// The device values form one picture that is built aside and swapped in whole (Update and
// UpdateMonitors alike), so a reader on another thread always sees a complete picture; the
// questions are answered as the programs' model answers them (foundation/display/
// monitor_query_model.h).
#include <windows.h>

#include <string_view>
#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/monitor_device.h"
#include "foundation/display/monitor_query_model.h"
#include "support/display/monitor_model_types.h"
#include "support/display/monitor_queries.h"
#include "support/display/monitor_table.h"

namespace cadrelle::hook {

// One record of the table, joined with this process's monitor of the same device name. The
// process's values stay 0 when no monitor of the process has that name.
struct TDisplayDeviceClientObject : TMonitorDevice {
  bool attached = false;  // as the center's table says

  bool IsAttached() const noexcept { return attached; }
  bool IsPrimary() const noexcept { return physicalRect.left == 0 && physicalRect.top == 0; }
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

class TMultiMonitorCenterClient : public TMonitorQueryModel<IMultiMonitorCenterClient, TDisplayDeviceClientObject> {
 public:
  MonitorTableState Update() override;
  void UpdateMonitors() override;
  // The same from given inputs: the table's records and this process's monitors.
  void UpdateFrom(const std::vector<MonitorRecord>& records, const TDesktopMonitorInfos& local);
  void UpdateMonitorsFrom(const TDesktopMonitorInfos& local);

  // A copy of the subscribers / replaces them by a copy of another list.
  std::vector<RefPtr<IMMCenterSubscriber>> GetSubscribers() const;
  void SetSubscribers(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers);
};

}  // namespace cadrelle::hook

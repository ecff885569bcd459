#include "hookengine/monitor/monitor_client.h"

#include <utility>

#include "support/os/dpi_awareness.h"
#include "support/os/product_names.h"

namespace cadrelle::hook {
namespace {

// The process's values are renewed whole: a monitor of the name that is gone leaves none.
void JoinLocalMonitor(TDisplayDeviceClientObject& device, const TDesktopMonitorInfos& local) {
  device.monitor = nullptr;
  device.monitorRect = RECT{};
  device.workRect = RECT{};
  device.TakeDesktopMonitor(local);
  device.MeasureScale();
}

}  // namespace

MonitorTableState TMultiMonitorCenterClient::Update() {
  MonitorTableRead table = ReadMonitorTable(kMonitorDataMappingName);
  if (table.state == MonitorTableState::Read) UpdateFrom(table.records, ListDesktopMonitorInfos());
  return table.state;
}

void TMultiMonitorCenterClient::UpdateFrom(const std::vector<MonitorRecord>& records,
                                           const TDesktopMonitorInfos& local) {
  std::vector<TDisplayDeviceClientObject> devices;
  devices.reserve(records.size());
  for (const MonitorRecord& record : records) {
    TDisplayDeviceClientObject device;
    device.deviceName = record.deviceName;
    device.attached = record.attached;
    device.cloneSlave = record.cloneSlave;
    device.physicalRect = record.realRect;
    JoinLocalMonitor(device, local);
    devices.push_back(std::move(device));
  }
  Publish(std::move(devices));
}

void TMultiMonitorCenterClient::UpdateMonitors() {
  DPI_AWARENESS_CONTEXT previous = nullptr;
  EnterPerMonitorV2Dpi(&previous);
  const TDesktopMonitorInfos local = ListDesktopMonitorInfos();
  RestoreThreadDpiContext(previous);
  UpdateMonitorsFrom(local);
}

void TMultiMonitorCenterClient::UpdateMonitorsFrom(const TDesktopMonitorInfos& local) {
  std::vector<TDisplayDeviceClientObject> devices = Devices();
  for (auto& device : devices)
    if (device.attached) JoinLocalMonitor(device, local);
  Publish(std::move(devices));
}

std::vector<RefPtr<IMMCenterSubscriber>> TMultiMonitorCenterClient::GetSubscribers() const {
  return subscribers_.Copy();
}

void TMultiMonitorCenterClient::SetSubscribers(
    const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  subscribers_.ReplaceAll(subscribers);
}

}  // namespace cadrelle::hook

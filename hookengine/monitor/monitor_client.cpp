#include "hookengine/monitor/monitor_client.h"

#include <utility>

#include "foundation/display/local_monitor_rects.h"
#include "support/os/dpi_awareness.h"
#include "support/os/product_names.h"

namespace cadrelle::hook {

// One complete set of device values; never changed once published.
class TMultiMonitorCenterClient::Picture : public RefCounted<IUnknownLike> {
 public:
  std::vector<TDisplayDeviceClientObject> devices;
  std::vector<int> desktop;  // indexes of the desktop monitors, in table order

  // The first attached device with the monitor handle; null handles are never found.
  const TDisplayDeviceClientObject* AttachedByHandle(HMONITOR monitor) const noexcept {
    const int index = AttachedIndex(monitor);
    return index < 0 ? nullptr : &devices[static_cast<std::size_t>(index)];
  }
  int AttachedIndex(HMONITOR monitor) const noexcept {
    if (!monitor) return -1;
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (devices[i].attached && devices[i].monitorHandle == monitor) return static_cast<int>(i);
    return -1;
  }
  TRects DesktopRects(RECT TDisplayDeviceClientObject::*field) const {
    TRects rects;
    rects.reserve(desktop.size());
    for (int i : desktop) rects.push_back(devices[static_cast<std::size_t>(i)].*field);
    return rects;
  }
  const TDisplayDeviceClientObject& Desktop(int index) const {
    return devices[static_cast<std::size_t>(desktop[static_cast<std::size_t>(index)])];
  }
};

namespace {

void JoinLocalMonitor(TDisplayDeviceClientObject& device, const TDesktopMonitorInfos& local) {
  device.monitorHandle = nullptr;
  device.monitorVirtualRect = RECT{};
  device.monitorVirtualWorkRect = RECT{};
  const int index = FindDesktopMonitorByName(local, device.deviceName);
  if (index >= 0) {
    const TDesktopMonitorInfo& info = local[static_cast<std::size_t>(index)];
    device.monitorHandle = info.monitor;
    device.monitorVirtualRect = info.info.rcMonitor;
    device.monitorVirtualWorkRect = info.info.rcWork;
  }
  const RECT& real = device.monitorRealRect;
  const RECT& logical = device.monitorVirtualRect;
  device.needScaling = !SameRect(real, logical);
  if (IsPortraitRect(logical)) {
    device.realSize = real.bottom - real.top;
    device.virtualSize = logical.bottom - logical.top;
  } else {
    device.realSize = real.right - real.left;
    device.virtualSize = logical.right - logical.left;
  }
}

void IndexDesktop(std::vector<TDisplayDeviceClientObject>& devices, std::vector<int>& desktop) {
  desktop.clear();
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (devices[i].IsDesktopMonitor()) desktop.push_back(static_cast<int>(i));
}

bool CanScale(const TDisplayDeviceClientObject& device) noexcept {
  return device.needScaling && device.realSize != 0 && device.virtualSize != 0;
}

}  // namespace

TMultiMonitorCenterClient::TMultiMonitorCenterClient() : picture_(MakeRef<Picture>()) {}

RefPtr<TMultiMonitorCenterClient::Picture> TMultiMonitorCenterClient::Current() const {
  win::CriticalSectionLock lock(pictureLock_);
  return picture_;
}

void TMultiMonitorCenterClient::Publish(RefPtr<Picture> picture) {
  {
    win::CriticalSectionLock lock(pictureLock_);
    picture_.swap(picture);
  }
  // The former picture goes here, outside the lock (or later, with its last reader).
}

MonitorTableState TMultiMonitorCenterClient::Update() {
  MonitorTableRead table = ReadMonitorTable(kMonitorDataMappingName);
  if (table.state == MonitorTableState::Read) UpdateFrom(table.records, ListDesktopMonitorInfos());
  return table.state;
}

void TMultiMonitorCenterClient::UpdateFrom(const std::vector<MonitorRecord>& records,
                                           const TDesktopMonitorInfos& local) {
  auto picture = MakeRef<Picture>();
  picture->devices.reserve(records.size());
  for (const MonitorRecord& record : records) {
    TDisplayDeviceClientObject device;
    device.deviceName = record.deviceName;
    device.attached = record.attached;
    device.cloneSlave = record.cloneSlave;
    device.monitorRealRect = record.realRect;
    JoinLocalMonitor(device, local);
    picture->devices.push_back(std::move(device));
  }
  IndexDesktop(picture->devices, picture->desktop);
  Publish(std::move(picture));
}

void TMultiMonitorCenterClient::UpdateMonitors() {
  DPI_AWARENESS_CONTEXT previous = nullptr;
  EnterPerMonitorV2Dpi(&previous);
  const TDesktopMonitorInfos local = ListDesktopMonitorInfos();
  RestoreThreadDpiContext(previous);
  UpdateMonitorsFrom(local);
}

void TMultiMonitorCenterClient::UpdateMonitorsFrom(const TDesktopMonitorInfos& local) {
  auto picture = MakeRef<Picture>();
  picture->devices = Current()->devices;
  for (auto& device : picture->devices)
    if (device.attached) JoinLocalMonitor(device, local);
  IndexDesktop(picture->devices, picture->desktop);
  Publish(std::move(picture));
}

// ---- subscribers ----------------------------------------------------------------------------

void TMultiMonitorCenterClient::Subscribe(const RefPtr<IMMCenterSubscriber>& subscriber) {
  subscribers_.Add(subscriber);
}

void TMultiMonitorCenterClient::Unsubscribe(const IMMCenterSubscriber* subscriber) {
  subscribers_.Remove(subscriber);
}

std::vector<RefPtr<IMMCenterSubscriber>> TMultiMonitorCenterClient::GetSubscribers() const {
  return subscribers_.Copy();
}

void TMultiMonitorCenterClient::SetSubscribers(
    const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  subscribers_.ReplaceAll(subscribers);
}

void TMultiMonitorCenterClient::NotifySubscribers(TMMCenterUpdateType reason) {
  subscribers_.Notify(reason);
}

// ---- queries --------------------------------------------------------------------------------

std::vector<TDisplayDeviceClientObject> TMultiMonitorCenterClient::Devices() const {
  return Current()->devices;
}

int TMultiMonitorCenterClient::GetDesktopMonitorCount() const {
  return static_cast<int>(Current()->desktop.size());
}

TMonitors TMultiMonitorCenterClient::GetDesktopMonitors() const {
  const auto picture = Current();
  TMonitors monitors;
  for (int i = 0; i < static_cast<int>(picture->desktop.size()); ++i)
    monitors.push_back(picture->Desktop(i).monitorHandle);
  return monitors;
}

bool TMultiMonitorCenterClient::IsPrimaryMonitor(HMONITOR monitor) const {
  if (!monitor) return false;
  const auto picture = Current();
  for (const auto& device : picture->devices)
    if (device.monitorHandle == monitor)
      return device.monitorRealRect.left == 0 && device.monitorRealRect.top == 0;
  return false;
}

bool TMultiMonitorCenterClient::GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const auto* device = picture->AttachedByHandle(monitor);
  rect = device ? device->monitorVirtualRect : RECT{};
  return device != nullptr;
}

bool TMultiMonitorCenterClient::GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForPoint(monitors, monitors, point, rect);
}

bool TMultiMonitorCenterClient::GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForRect(monitors, monitors, source, rect);
}

bool TMultiMonitorCenterClient::GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForWindow(monitors, monitors, window, rect);
}

bool TMultiMonitorCenterClient::GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const auto* device = picture->AttachedByHandle(monitor);
  rect = device ? device->monitorVirtualWorkRect : RECT{};
  return device != nullptr;
}

bool TMultiMonitorCenterClient::GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForPoint(picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualRect),
                             picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualWorkRect), point, rect);
}

bool TMultiMonitorCenterClient::GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForRect(picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualRect),
                            picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualWorkRect), source, rect);
}

bool TMultiMonitorCenterClient::GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForWindow(picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualRect),
                              picture->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualWorkRect), window, rect);
}

TRects TMultiMonitorCenterClient::GetDesktopMonitorsRects() const {
  return Current()->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualRect);
}

TRects TMultiMonitorCenterClient::GetDesktopMonitorsWorkRects() const {
  return Current()->DesktopRects(&TDisplayDeviceClientObject::monitorVirtualWorkRect);
}

TRects TMultiMonitorCenterClient::GetDesktopMonitorsPhysicalRects() const {
  return Current()->DesktopRects(&TDisplayDeviceClientObject::monitorRealRect);
}

TRects TMultiMonitorCenterClient::GetMonitorRects(bool filterClones,
                                                  TCloneFilteringMode mode) const {
  const auto picture = Current();
  TRects rects;
  for (const auto& device : picture->devices) {
    if (filterClones && device.cloneSlave) {
      if (mode == cfmMakeEmpty) rects.push_back(RECT{});
      continue;
    }
    rects.push_back(device.monitorVirtualRect);
  }
  return rects;
}

int TMultiMonitorCenterClient::GetDeviceIndexFromHMonitor(HMONITOR monitor) const {
  return Current()->AttachedIndex(monitor);
}

HMONITOR TMultiMonitorCenterClient::GetHMonitorFromDeviceIndex(int index) const {
  const auto picture = Current();
  if (index < 0 || index >= static_cast<int>(picture->devices.size())) return nullptr;
  return picture->devices[static_cast<std::size_t>(index)].monitorHandle;
}

int TMultiMonitorCenterClient::GetDeviceCount() const {
  return static_cast<int>(Current()->devices.size());
}

bool TMultiMonitorCenterClient::MapPoints(HMONITOR monitor, POINT* points, int count,
                                          bool toLogical) const {
  const auto picture = Current();
  const auto* device = picture->AttachedByHandle(monitor);
  if (!device) return false;
  if (!CanScale(*device) || !points) return true;
  // One ratio for both axes, from one rectangle's origin to the other's.
  const RECT& from = toLogical ? device->monitorRealRect : device->monitorVirtualRect;
  const RECT& to = toLogical ? device->monitorVirtualRect : device->monitorRealRect;
  const int fromSize = toLogical ? device->realSize : device->virtualSize;
  const int toSize = toLogical ? device->virtualSize : device->realSize;
  for (int i = 0; i < count; ++i) {
    points[i].x = ::MulDiv(points[i].x - from.left, toSize, fromSize) + to.left;
    points[i].y = ::MulDiv(points[i].y - from.top, toSize, fromSize) + to.top;
  }
  return true;
}

bool TMultiMonitorCenterClient::MapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points,
                                                           int count) const {
  return MapPoints(monitor, points, count, true);
}

bool TMultiMonitorCenterClient::MapLogicalToPhysicalPoints(HMONITOR monitor, POINT* points,
                                                           int count) const {
  return MapPoints(monitor, points, count, false);
}

HMONITOR TMultiMonitorCenterClient::GetMonitorFromPhysicalPoint(POINT point) const {
  const auto picture = Current();
  for (const auto& device : picture->devices)
    if (device.attached && ::PtInRect(&device.monitorRealRect, point)) return device.monitorHandle;
  return nullptr;
}

}  // namespace cadrelle::hook

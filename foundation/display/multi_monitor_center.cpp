#include "foundation/display/multi_monitor_center.h"

#include <utility>

#include "foundation/display/display_settings_apply.h"
#include "foundation/display/display_system.h"
#include "foundation/display/monitor_model_build.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

// Set for the life of the scope, also when it ends by an exception.
class ScopedFlag {
 public:
  explicit ScopedFlag(std::atomic<bool>& flag) noexcept : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace

// One complete set of device values; never changed once in place (Update builds another).
class TMultiMonitorCenter::Picture : public RefCounted<IUnknownLike> {
 public:
  std::vector<TDisplayDeviceObject> devices;
  std::vector<int> desktop;  // positions of the desktop monitors, in device order

  void IndexDesktop() {
    desktop.clear();
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (devices[i].IsDesktopMonitor()) desktop.push_back(static_cast<int>(i));
  }
  // The first attached device with the handle; null handles are never found.
  int AttachedIndex(HMONITOR monitor) const noexcept {
    if (!monitor) return -1;
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (devices[i].monitor == monitor) return static_cast<int>(i);
    return -1;
  }
  const TDisplayDeviceObject* Attached(HMONITOR monitor) const noexcept {
    const int i = AttachedIndex(monitor);
    return i < 0 ? nullptr : &devices[static_cast<std::size_t>(i)];
  }
  const TDisplayDeviceObject& Desktop(int i) const {
    return devices[static_cast<std::size_t>(desktop[static_cast<std::size_t>(i)])];
  }
  TRects DesktopRects(RECT TDisplayDeviceObject::*field) const {
    TRects rects;
    rects.reserve(desktop.size());
    for (int i : desktop) rects.push_back(devices[static_cast<std::size_t>(i)].*field);
    return rects;
  }
  // A device of the name, or a clone slave whose clone source has it.
  const TDisplayDeviceObject* Named(const std::wstring& name) const noexcept {
    for (const auto& device : devices)
      if (device.deviceName == name || (device.cloneSlave && device.cloneSourceName == name)) return &device;
    return nullptr;
  }
  const TDisplayDeviceObject* WithIndex(int index) const noexcept {
    for (const auto& device : devices)
      if (device.index == index) return &device;
    return nullptr;
  }
};

TMultiMonitorCenter::TMultiMonitorCenter(const MonitorModelSetup& setup)
    : setup_(setup), system_(setup.system ? setup.system : SystemDisplay()) {
  auto picture = MakeRef<Picture>();
  // A build that raises leaves no device behind: the list is taken only from a completed
  // build, else from the device enumeration, else it stays empty.
  bool built = false;
  if (OSFlags().IsWin7OrGreater)
    built = BuildFromDisplayConfig(*system_, setup_.centerBuild, picture->devices) == ERROR_SUCCESS;
  if (!built) {
    try {
      BuildFromDisplayDevices(*system_, setup_.centerBuild, picture->devices);
    } catch (...) {
      picture->devices.clear();
    }
  }
  picture->IndexDesktop();
  picture_ = std::move(picture);
  if (setup_.publish && !picture_->devices.empty()) section_ = setup_.publish(MonitorRecords());
}

TMultiMonitorCenter::~TMultiMonitorCenter() = default;

RefPtr<TMultiMonitorCenter::Picture> TMultiMonitorCenter::Current() const {
  win::CriticalSectionLock lock(pictureLock_);
  return picture_;
}

void TMultiMonitorCenter::Swap(RefPtr<Picture> picture) {
  win::CriticalSectionLock lock(pictureLock_);
  picture_.swap(picture);
}

std::vector<TDisplayDeviceObject> TMultiMonitorCenter::Devices() const { return Current()->devices; }

std::vector<MonitorRecord> TMultiMonitorCenter::MonitorRecords() const {
  const auto picture = Current();
  std::vector<MonitorRecord> records;
  records.reserve(picture->devices.size());
  for (const auto& device : picture->devices)
    records.push_back(MonitorRecord{device.deviceName, device.physicalRect, device.IsAttached(), device.cloneSlave});
  return records;
}

void TMultiMonitorCenter::Update() {
  ScopedFlag updating(updating_);
  try {
    const TDesktopMonitorInfos monitors = system_->DesktopMonitors();
    auto picture = MakeRef<Picture>();
    picture->devices = Current()->devices;
    for (auto& device : picture->devices)
      if (device.IsAttached()) PlaceOnDesktop(device, monitors);
    picture->IndexDesktop();
    Swap(std::move(picture));
  } catch (...) {
    // The former picture stays; a refresh is asked for again at the next change.
  }
}

TMMCInfo TMultiMonitorCenter::GetMonitorInfos() const {
  const auto picture = Current();
  TMMCInfo infos;
  infos.reserve(picture->devices.size());
  for (const auto& d : picture->devices) {
    TMMCMonitorInfo info;
    info.deviceName = d.deviceName;
    info.index = d.index;
    info.modes = d.modes;
    info.currentMode = d.currentMode;
    info.positionX = d.positionX;
    info.positionY = d.positionY;
    info.orientation = d.orientation;
    info.fixedOutput = d.fixedOutput;
    info.attached = d.IsAttached();
    info.primary = d.IsPrimary();
    info.cloneIndex = d.cloneIndex;
    info.cloneSourceName = d.cloneSourceName;
    info.hasPreferredMode = d.hasPreferredMode;
    info.preferredWidth = d.preferredWidth;
    info.preferredHeight = d.preferredHeight;
    info.monitor = d.monitor;
    info.monitorRect = d.monitorRect;
    info.workRect = d.workRect;
    info.adapterName = d.adapterName;
    info.monitorName = d.monitorName;
    infos.push_back(std::move(info));
  }
  return infos;
}

bool TMultiMonitorCenter::ApplyDisplaySettings(const TMMCInfo& infos) {
  ScopedFlag applying(applying_);
  try {
    return ApplyDisplaySettingsThrough(*system_, infos, setup_.centerBuild);
  } catch (...) {
    return false;
  }
}

// ---- subscribers ----------------------------------------------------------------------------

void TMultiMonitorCenter::Subscribe(const RefPtr<IMMCenterSubscriber>& subscriber) {
  subscribers_.Add(subscriber);
}

void TMultiMonitorCenter::Unsubscribe(const IMMCenterSubscriber* subscriber) {
  subscribers_.Remove(subscriber);
}

std::vector<RefPtr<IMMCenterSubscriber>> TMultiMonitorCenter::GetSubscribers() const {
  return subscribers_.Copy();
}

void TMultiMonitorCenter::CopySubscribers(
    const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  subscribers_.AddAll(subscribers);
}

void TMultiMonitorCenter::NotifySubscribers(TMMCenterUpdateType reason) {
  subscribers_.Notify(reason);
}

// ---- queries --------------------------------------------------------------------------------

int TMultiMonitorCenter::GetDesktopMonitorCount() const {
  return static_cast<int>(Current()->desktop.size());
}

TMonitors TMultiMonitorCenter::GetDesktopMonitors() const {
  const auto picture = Current();
  TMonitors monitors;
  for (int i : picture->desktop) monitors.push_back(picture->devices[static_cast<std::size_t>(i)].monitor);
  return monitors;
}

bool TMultiMonitorCenter::IsPrimaryMonitor(HMONITOR monitor) const {
  const auto picture = Current();
  const auto* device = picture->Attached(monitor);
  return device && device->IsPrimary();
}

bool TMultiMonitorCenter::GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const auto* device = picture->Attached(monitor);
  rect = device ? device->monitorRect : RECT{};
  return device != nullptr;
}

bool TMultiMonitorCenter::GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForPoint(monitors, monitors, point, rect);
}

bool TMultiMonitorCenter::GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForRect(monitors, monitors, source, rect);
}

bool TMultiMonitorCenter::GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForWindow(monitors, monitors, window, rect);
}

bool TMultiMonitorCenter::GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const auto* device = picture->Attached(monitor);
  rect = device ? device->workRect : RECT{};
  return device != nullptr;
}

bool TMultiMonitorCenter::GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForPoint(picture->DesktopRects(&TDisplayDeviceObject::monitorRect),
                             picture->DesktopRects(&TDisplayDeviceObject::workRect), point, rect);
}

bool TMultiMonitorCenter::GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForRect(picture->DesktopRects(&TDisplayDeviceObject::monitorRect),
                            picture->DesktopRects(&TDisplayDeviceObject::workRect), source, rect);
}

bool TMultiMonitorCenter::GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForWindow(picture->DesktopRects(&TDisplayDeviceObject::monitorRect),
                              picture->DesktopRects(&TDisplayDeviceObject::workRect), window, rect);
}

TRects TMultiMonitorCenter::GetDesktopMonitorsRects() const {
  return Current()->DesktopRects(&TDisplayDeviceObject::monitorRect);
}

TRects TMultiMonitorCenter::GetDesktopMonitorsWorkRects() const {
  return Current()->DesktopRects(&TDisplayDeviceObject::workRect);
}

TRects TMultiMonitorCenter::GetDesktopMonitorsPhysicalRects() const {
  return Current()->DesktopRects(&TDisplayDeviceObject::physicalRect);
}

TRects TMultiMonitorCenter::GetMonitorRects(bool skipClones, TCloneFilteringMode mode) const {
  const auto picture = Current();
  TRects rects;
  for (const auto& device : picture->devices) {
    if (skipClones && device.cloneSlave) {
      if (mode == cfmSkip) continue;
      if (mode == cfmMakeEmpty) {
        rects.push_back(RECT{});
        continue;
      }
    }
    rects.push_back(device.monitorRect);
  }
  return rects;
}

int TMultiMonitorCenter::GetDeviceIndexFromHMonitor(HMONITOR monitor) const {
  return Current()->AttachedIndex(monitor);
}

HMONITOR TMultiMonitorCenter::GetHMonitorFromDeviceIndex(int position) const {
  const auto picture = Current();
  if (static_cast<unsigned>(position) >= picture->devices.size()) return nullptr;
  return picture->devices[static_cast<std::size_t>(position)].monitor;
}

int TMultiMonitorCenter::GetDeviceCount() const { return static_cast<int>(Current()->devices.size()); }

bool TMultiMonitorCenter::DeviceExists(const std::wstring& name) const {
  return Current()->Named(name) != nullptr;
}

TDisplayModes TMultiMonitorCenter::GetDisplayModes(const std::wstring& name) const {
  const auto picture = Current();
  const auto* device = picture->Named(name);
  return device ? device->modes : TDisplayModes{};
}

bool TMultiMonitorCenter::GetPreferredResolution(int index, SIZE& size) const {
  const auto picture = Current();
  for (const auto& device : picture->devices) {
    if (device.index == index && device.hasPreferredMode) {
      size = SIZE{device.preferredWidth, device.preferredHeight};
      return true;
    }
  }
  size = SIZE{};
  return false;
}

std::wstring TMultiMonitorCenter::GetAdapterName(const std::wstring& name) const {
  const auto picture = Current();
  const auto* device = picture->Named(name);
  return device ? device->adapterName : kUnknownAdapterName;
}

std::wstring TMultiMonitorCenter::GetMonitorName(const std::wstring& name) const {
  const auto picture = Current();
  const auto* device = picture->Named(name);
  return device ? device->monitorName : kUnknownMonitorName;
}

std::wstring TMultiMonitorCenter::GetMonitorNameByIndex(int index) const {
  const auto picture = Current();
  const auto* device = picture->WithIndex(index);
  return device ? device->monitorName : kUnknownMonitorName;
}

void TMultiMonitorCenter::GetMonitorCounts(int& attached, int& detached) const {
  const auto picture = Current();
  for (const auto& device : picture->devices) {
    if (device.IsPrimary() || device.cloneSlave) continue;
    ++(device.IsAttached() ? attached : detached);
  }
}

TDisplayDeviceMenuItems TMultiMonitorCenter::GetDisplayDeviceMenuItems(bool excludePrimary,
                                                                       bool attachedOnly) const {
  const auto picture = Current();
  TDisplayDeviceMenuItems items;
  for (std::size_t i = 0; i < picture->devices.size(); ++i) {
    const auto& device = picture->devices[i];
    if (device.cloneSlave || (excludePrimary && device.IsPrimary()) ||
        (attachedOnly && !device.IsAttached()))
      continue;
    items.push_back(TDisplayDeviceMenuItem{device.index, static_cast<int>(i) + 1, device.cloneIndex,
                                           device.IsAttached(), device.IsPrimary(), device.monitorName});
  }
  return items;
}

bool TMultiMonitorCenter::MapPoints(HMONITOR monitor, POINT* points, int count, bool toLogical) const {
  if (!monitor) return false;
  const auto picture = Current();
  if (!picture->Attached(monitor)) return false;
  if (!points || count <= 0) return true;
  for (const auto& device : picture->devices) {
    if (device.monitor != monitor || !device.scaled) continue;
    if (device.physicalExtent == 0 || device.logicalExtent == 0) return true;
    // One ratio for both axes, from one rectangle's origin to the other's.
    const RECT& from = toLogical ? device.physicalRect : device.monitorRect;
    const RECT& to = toLogical ? device.monitorRect : device.physicalRect;
    const int fromExtent = toLogical ? device.physicalExtent : device.logicalExtent;
    const int toExtent = toLogical ? device.logicalExtent : device.physicalExtent;
    for (int i = 0; i < count; ++i) {
      points[i].x = to.left + ::MulDiv(points[i].x - from.left, toExtent, fromExtent);
      points[i].y = to.top + ::MulDiv(points[i].y - from.top, toExtent, fromExtent);
    }
    return true;
  }
  return true;
}

bool TMultiMonitorCenter::MapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count) const {
  return MapPoints(monitor, points, count, true);
}

bool TMultiMonitorCenter::MapLogicalToPhysicalPoints(HMONITOR monitor, POINT* points, int count) const {
  return MapPoints(monitor, points, count, false);
}

HMONITOR TMultiMonitorCenter::GetMonitorFromPhysicalPoint(POINT point) const {
  const auto picture = Current();
  for (const auto& device : picture->devices)
    if (device.IsAttached() && ::PtInRect(&device.physicalRect, point)) return device.monitor;
  return nullptr;
}

}  // namespace cadrelle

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

// A device of the name, or a clone slave whose clone source has it.
const TDisplayDeviceObject* Named(const std::vector<TDisplayDeviceObject>& devices, const std::wstring& name) noexcept {
  for (const auto& device : devices)
    if (device.deviceName == name || (device.cloneSlave && device.cloneSourceName == name)) return &device;
  return nullptr;
}

const TDisplayDeviceObject* WithIndex(const std::vector<TDisplayDeviceObject>& devices, int index) noexcept {
  for (const auto& device : devices)
    if (device.index == index) return &device;
  return nullptr;
}

}  // namespace

TMultiMonitorCenter::TMultiMonitorCenter(const MonitorModelSetup& setup)
    : setup_(setup), system_(setup.system ? setup.system : SystemDisplay()) {
  // A build that raises leaves no device behind: the list is taken only from a completed
  // build, else from the device enumeration, else it stays empty.
  std::vector<TDisplayDeviceObject> devices;
  bool built = false;
  if (OSFlags().IsWin7OrGreater)
    built = BuildFromDisplayConfig(*system_, setup_.centerBuild, devices) == ERROR_SUCCESS;
  if (!built) {
    try {
      BuildFromDisplayDevices(*system_, setup_.centerBuild, devices);
    } catch (...) {
      devices.clear();
    }
  }
  const bool any = !devices.empty();
  Publish(std::move(devices));
  if (setup_.publish && any) section_ = setup_.publish(MonitorRecords());
}

TMultiMonitorCenter::~TMultiMonitorCenter() = default;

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
    std::vector<TDisplayDeviceObject> devices = Devices();
    for (auto& device : devices)
      if (device.IsAttached()) PlaceOnDesktop(device, monitors);
    Publish(std::move(devices));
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

std::vector<RefPtr<IMMCenterSubscriber>> TMultiMonitorCenter::GetSubscribers() const {
  return subscribers_.Copy();
}

void TMultiMonitorCenter::CopySubscribers(
    const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) {
  subscribers_.AddAll(subscribers);
}

// ---- the programs' own questions ------------------------------------------------------------

bool TMultiMonitorCenter::DeviceExists(const std::wstring& name) const {
  return Named(Current()->devices, name) != nullptr;
}

TDisplayModes TMultiMonitorCenter::GetDisplayModes(const std::wstring& name) const {
  const auto picture = Current();
  const auto* device = Named(picture->devices, name);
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
  const auto* device = Named(picture->devices, name);
  return device ? device->adapterName : kUnknownAdapterName;
}

std::wstring TMultiMonitorCenter::GetMonitorName(const std::wstring& name) const {
  const auto picture = Current();
  const auto* device = Named(picture->devices, name);
  return device ? device->monitorName : kUnknownMonitorName;
}

std::wstring TMultiMonitorCenter::GetMonitorNameByIndex(int index) const {
  const auto picture = Current();
  const auto* device = WithIndex(picture->devices, index);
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

}  // namespace cadrelle

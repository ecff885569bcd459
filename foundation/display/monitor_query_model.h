#pragma once
// The monitor questions (IMonitorQueries) answered over one picture of devices, for both
// monitor models: the programs' (multi_monitor_center.h) and a hooked process's
// (hookengine/monitor/monitor_client.h). They differ only in how they learn their devices and
// what makes a device attached and primary; every answer comes from here, so the two cannot
// answer one question two ways.
//
// A picture is built aside and published whole, so a reader on another thread always sees a
// complete one, and a caller that holds it keeps an unchanging one.
#include <windows.h>

#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/display/monitor_device.h"
#include "support/display/monitor_model_types.h"
#include "support/display/monitor_queries.h"
#include "support/display/monitor_subscribers.h"
#include "support/geometry/rects.h"
#include "support/objects/ref_ptr.h"
#include "support/win/critical_section.h"

namespace cadrelle {

// A model's device record: the shared values, and the model's own reading of attached (on the
// desktop) and primary.
template <class Device>
concept MonitorModelDevice = std::derived_from<Device, TMonitorDevice> && requires(const Device& device) {
  { device.IsAttached() } -> std::convertible_to<bool>;
  { device.IsPrimary() } -> std::convertible_to<bool>;
};

// Interface is the model's own interface, derived from IMonitorQueries.
template <class Interface, MonitorModelDevice Device>
class TMonitorQueryModel : public RefCounted<Interface> {
 public:
  void Subscribe(const RefPtr<IMMCenterSubscriber>& subscriber) override { subscribers_.Add(subscriber); }
  void Unsubscribe(const IMMCenterSubscriber* subscriber) override { subscribers_.Remove(subscriber); }
  void NotifySubscribers(TMMCenterUpdateType reason) override { subscribers_.Notify(reason); }

  int GetDesktopMonitorCount() const override { return static_cast<int>(Current()->desktop.size()); }
  TMonitors GetDesktopMonitors() const override;
  // With the first attached device of the monitor.
  bool IsPrimaryMonitor(HMONITOR monitor) const override;
  bool GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const override;
  bool GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const override;
  bool GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const override;
  bool GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const override;
  bool GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const override;
  bool GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const override;
  TRects GetDesktopMonitorsRects() const override { return Current()->DesktopRects(&Device::monitorRect); }
  TRects GetDesktopMonitorsWorkRects() const override { return Current()->DesktopRects(&Device::workRect); }
  TRects GetDesktopMonitorsPhysicalRects() const override { return Current()->DesktopRects(&Device::physicalRect); }
  TRects GetMonitorRects(bool skipClones, TCloneFilteringMode mode) const override;
  int GetDeviceIndexFromHMonitor(HMONITOR monitor) const override { return Current()->AttachedIndex(monitor); }
  HMONITOR GetHMonitorFromDeviceIndex(int index) const override;
  int GetDeviceCount() const override { return static_cast<int>(Current()->devices.size()); }
  // With the first attached scaled device of the monitor.
  bool MapPhysicalToLogicalPoints(HMONITOR monitor, POINT* points, int count) const override {
    return MapPoints(monitor, points, count, true);
  }
  bool MapLogicalToPhysicalPoints(HMONITOR monitor, POINT* points, int count) const override {
    return MapPoints(monitor, points, count, false);
  }
  HMONITOR GetMonitorFromPhysicalPoint(POINT point) const override;

  // The devices of the current picture (a copy).
  std::vector<Device> Devices() const { return Current()->devices; }

 protected:
  // One complete set of device values; never changed once published.
  class Picture : public RefCounted<IUnknownLike> {
   public:
    std::vector<Device> devices;
    std::vector<int> desktop;  // positions of the desktop monitors, in device order

    // The first attached device with the handle; null handles are never found.
    int AttachedIndex(HMONITOR monitor) const noexcept {
      if (!monitor) return -1;
      for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].IsAttached() && devices[i].monitor == monitor) return static_cast<int>(i);
      return -1;
    }
    const Device* Attached(HMONITOR monitor) const noexcept {
      const int i = AttachedIndex(monitor);
      return i < 0 ? nullptr : &devices[static_cast<std::size_t>(i)];
    }
    TRects DesktopRects(RECT TMonitorDevice::*field) const {
      TRects rects;
      rects.reserve(desktop.size());
      for (int i : desktop) rects.push_back(devices[static_cast<std::size_t>(i)].*field);
      return rects;
    }
  };

  TMonitorQueryModel() : picture_(MakeRef<Picture>()) {}

  RefPtr<Picture> Current() const {
    win::CriticalSectionLock lock(pictureLock_);
    return picture_;
  }
  // Makes the devices the current picture, whole.
  void Publish(std::vector<Device> devices);

  TMMSubscriberList subscribers_;

 private:
  bool MapPoints(HMONITOR monitor, POINT* points, int count, bool toLogical) const;

  mutable win::CriticalSection pictureLock_;
  RefPtr<Picture> picture_;
};

template <class Interface, MonitorModelDevice Device>
void TMonitorQueryModel<Interface, Device>::Publish(std::vector<Device> devices) {
  auto picture = MakeRef<Picture>();
  picture->devices = std::move(devices);
  for (std::size_t i = 0; i < picture->devices.size(); ++i) {
    const Device& device = picture->devices[i];
    // A clone shows another source's picture: it is a device, not a monitor of the desktop.
    if (device.IsAttached() && !device.cloneSlave) picture->desktop.push_back(static_cast<int>(i));
  }
  {
    win::CriticalSectionLock lock(pictureLock_);
    picture_.swap(picture);
  }
  // The former picture goes here, outside the lock (or later, with its last reader).
}

template <class Interface, MonitorModelDevice Device>
TMonitors TMonitorQueryModel<Interface, Device>::GetDesktopMonitors() const {
  const auto picture = Current();
  TMonitors monitors;
  monitors.reserve(picture->desktop.size());
  for (int i : picture->desktop) monitors.push_back(picture->devices[static_cast<std::size_t>(i)].monitor);
  return monitors;
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::IsPrimaryMonitor(HMONITOR monitor) const {
  const auto picture = Current();
  const Device* device = picture->Attached(monitor);
  return device && device->IsPrimary();
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const Device* device = picture->Attached(monitor);
  rect = device ? device->monitorRect : RECT{};
  return device != nullptr;
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorRectForPoint(POINT point, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForPoint(monitors, monitors, point, rect);
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorRectForRect(const RECT& source, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForRect(monitors, monitors, source, rect);
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorRectForWindow(HWND window, RECT& rect) const {
  const TRects monitors = GetDesktopMonitorsRects();
  return MonitorAreaForWindow(monitors, monitors, window, rect);
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorWorkRect(HMONITOR monitor, RECT& rect) const {
  const auto picture = Current();
  const Device* device = picture->Attached(monitor);
  rect = device ? device->workRect : RECT{};
  return device != nullptr;
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorWorkRectForPoint(POINT point, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForPoint(picture->DesktopRects(&Device::monitorRect), picture->DesktopRects(&Device::workRect),
                             point, rect);
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorWorkRectForRect(const RECT& source, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForRect(picture->DesktopRects(&Device::monitorRect), picture->DesktopRects(&Device::workRect),
                            source, rect);
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::GetDesktopMonitorWorkRectForWindow(HWND window, RECT& rect) const {
  const auto picture = Current();
  return MonitorAreaForWindow(picture->DesktopRects(&Device::monitorRect), picture->DesktopRects(&Device::workRect),
                              window, rect);
}

template <class Interface, MonitorModelDevice Device>
TRects TMonitorQueryModel<Interface, Device>::GetMonitorRects(bool skipClones, TCloneFilteringMode mode) const {
  const auto picture = Current();
  TRects rects;
  for (const Device& device : picture->devices) {
    if (skipClones && device.cloneSlave) {
      if (mode == cfmMakeEmpty) rects.push_back(RECT{});
      continue;
    }
    rects.push_back(device.monitorRect);
  }
  return rects;
}

template <class Interface, MonitorModelDevice Device>
HMONITOR TMonitorQueryModel<Interface, Device>::GetHMonitorFromDeviceIndex(int index) const {
  const auto picture = Current();
  if (index < 0 || static_cast<std::size_t>(index) >= picture->devices.size()) return nullptr;
  return picture->devices[static_cast<std::size_t>(index)].monitor;
}

template <class Interface, MonitorModelDevice Device>
bool TMonitorQueryModel<Interface, Device>::MapPoints(HMONITOR monitor, POINT* points, int count,
                                                      bool toLogical) const {
  const auto picture = Current();
  if (!picture->Attached(monitor)) return false;
  if (!points || count <= 0) return true;
  for (const Device& device : picture->devices) {
    if (!device.IsAttached() || device.monitor != monitor || !device.scaled) continue;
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

template <class Interface, MonitorModelDevice Device>
HMONITOR TMonitorQueryModel<Interface, Device>::GetMonitorFromPhysicalPoint(POINT point) const {
  const auto picture = Current();
  for (const Device& device : picture->devices)
    if (device.IsAttached() && ::PtInRect(&device.physicalRect, point)) return device.monitor;
  return nullptr;
}

}  // namespace cadrelle

#include "foundation/display/global_monitor_center.h"

#include <mutex>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/display_system.h"
#include "support/objects/process_current.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

ProcessCurrentRef<IMultiMonitorCenter> g_model;
// Serialises subscribing against the hand-over of the subscribers to a new model, so that a
// subscription made or dropped during a rebuild is neither lost nor revived.
std::mutex g_subscriptionLock;
std::mutex g_setupLock;
MonitorModelSetup g_setup;

bool IsBusy(const RefPtr<IMultiMonitorCenter>& model) {
  return model->IsApplyingSettings() || model->IsUpdating();
}

// No items when there is no snapshot.
TDisplayDeviceMenuItems MenuItemsFromConfig(DisplaySystem& system, bool excludePrimary,
                                            bool attachedOnly) {
  TDisplayDeviceMenuItems items;
  TDisplayConfigInfo info;
  if (system.QueryDisplayConfig(info) != ERROR_SUCCESS) return items;
  for (int i = 0; i < info.ListedCount(); ++i) {
    const int clone = FindClonePartner(i, info);
    const auto& path = info.Listed(i);
    const bool primary = IsSourceAtOrigin(path, info.modes);
    if ((clone >= 0 && clone < i) || (excludePrimary && primary) || (attachedOnly && !IsPathActive(path)))
      continue;
    TDisplayDeviceMenuItem item{i, i + 1, clone, IsPathActive(path), primary, {}};
    system.TargetFriendlyName(path, item.monitorName);
    items.push_back(std::move(item));
  }
  return items;
}

TDisplayDeviceMenuItems MenuItemsFromDevices(DisplaySystem& system, bool excludePrimary,
                                             bool attachedOnly) {
  TDisplayDeviceMenuItems items;
  const TDisplayDevices devices = system.DisplayDevices(false);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const DWORD state = devices[i].device.StateFlags;
    const bool attached = (state & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0;
    const bool primary = (state & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
    if ((state & DISPLAY_DEVICE_MIRRORING_DRIVER) || (excludePrimary && primary) || (attachedOnly && !attached))
      continue;
    items.push_back(TDisplayDeviceMenuItem{devices[i].number, static_cast<int>(i) + 1, -1, attached, primary,
                                           system.MonitorDeviceName(devices[i].device.DeviceName)});
  }
  return items;
}

}  // namespace

void SetMonitorModelSetup(MonitorModelSetup setup) {
  std::lock_guard<std::mutex> lock(g_setupLock);
  g_setup = std::move(setup);
}

MonitorModelSetup CurrentMonitorModelSetup() {
  std::lock_guard<std::mutex> lock(g_setupLock);
  return g_setup;
}

void CreateMultiMonitorCenter() {
  if (g_model.Get()) return;
  InitWindowsVersionFlags();
  RefPtr<IMultiMonitorCenter> model = MakeRef<TMultiMonitorCenter>(CurrentMonitorModelSetup());
  std::lock_guard<std::mutex> lock(g_subscriptionLock);
  if (!g_model.Get()) g_model.Set(std::move(model));
}

bool RebuildMultiMonitorCenter() {
  const auto current = g_model.Get();
  if (!current || IsBusy(current)) return false;
  RefPtr<IMultiMonitorCenter> fresh = MakeRef<TMultiMonitorCenter>(CurrentMonitorModelSetup());
  {
    std::lock_guard<std::mutex> lock(g_subscriptionLock);
    if (auto former = g_model.Get()) fresh->CopySubscribers(former->GetSubscribers());
    g_model.Exchange(fresh);  // the former model goes with its last holder
  }
  fresh->NotifySubscribers(mmcutAllInfo);
  return true;
}

bool RefreshMultiMonitorCenter() {
  const auto model = g_model.Get();
  if (!model || IsBusy(model)) return false;
  model->Update();
  model->NotifySubscribers(mmcutMonitorsOnly);
  return true;
}

void ReleaseMultiMonitorCenter() { g_model.Release(); }

RefPtr<IMultiMonitorCenter> GetMultiMonitorCenter() { return g_model.Get(); }

int CountDesktopMonitors() {
  if (auto model = g_model.Get()) return model->GetDesktopMonitorCount();
  return CountMonitors();
}

TMonitors ListDesktopMonitors() {
  if (auto model = g_model.Get()) return model->GetDesktopMonitors();
  return ListDesktopMonitorsFallback();
}

RECT GetMonitorWorkRectForWindow(HWND window) {
  RECT rect{};
  if (auto model = g_model.Get(); model && model->GetDesktopMonitorWorkRectForWindow(window, rect))
    return rect;
  return GetWorkRectFallback(window);
}

TDisplayDeviceMenuItems GetDisplayDeviceMenuItems(bool excludePrimary, bool attachedOnly) {
  if (auto model = g_model.Get()) return model->GetDisplayDeviceMenuItems(excludePrimary, attachedOnly);
  const MonitorModelSetup setup = CurrentMonitorModelSetup();
  const auto system = setup.system ? setup.system : SystemDisplay();
  if (OSFlags().IsWin7OrGreater) return MenuItemsFromConfig(*system, excludePrimary, attachedOnly);
  return MenuItemsFromDevices(*system, excludePrimary, attachedOnly);
}

void MapMonitorPointsToLogical(HMONITOR monitor, POINT* points, int count) {
  if (auto model = g_model.Get()) model->MapPhysicalToLogicalPoints(monitor, points, count);
}

void SubscribeMonitorCenter(const RefPtr<IMMCenterSubscriber>& subscriber) {
  std::lock_guard<std::mutex> lock(g_subscriptionLock);
  if (auto model = g_model.Get()) model->Subscribe(subscriber);
}

void UnsubscribeMonitorCenter(const IMMCenterSubscriber* subscriber) {
  std::lock_guard<std::mutex> lock(g_subscriptionLock);
  if (auto model = g_model.Get()) model->Unsubscribe(subscriber);
}

}  // namespace cadrelle

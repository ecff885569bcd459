#include "foundation/display/monitor_model_build.h"

#include <cmath>
#include <utility>

#include "foundation/display/display_config_diagnostics.h"
#include "foundation/display/display_system.h"
#include "foundation/display/local_monitor_rects.h"

namespace cadrelle {
namespace {

std::wstring DeviceNameField(std::wstring name) {
  if (name.size() > kMonitorNameChars) name.resize(kMonitorNameChars);
  return name;
}

int BitsPerPixel(DISPLAYCONFIG_PIXELFORMAT format) {
  switch (format) {
    case DISPLAYCONFIG_PIXELFORMAT_8BPP: return 8;
    case DISPLAYCONFIG_PIXELFORMAT_16BPP: return 16;
    case DISPLAYCONFIG_PIXELFORMAT_24BPP: return 24;
    case DISPLAYCONFIG_PIXELFORMAT_32BPP: return 32;
    default: return 0;
  }
}

int Frequency(const DISPLAYCONFIG_RATIONAL& rate) {
  if (rate.Numerator == 0 || rate.Denominator == 0) return 60;
  return static_cast<int>(std::lround(static_cast<double>(rate.Numerator) / rate.Denominator));
}

TDisplayDeviceObject DeviceForPath(DisplaySystem& system, bool centerBuild,
                                   const TDisplayConfigInfo& info, int i) {
  const DISPLAYCONFIG_PATH_INFO& path = info.Listed(i);
  TDisplayDeviceObject device;
  device.index = i;
  device.cloneIndex = FindClonePartner(i, info);
  device.cloneSlave = device.cloneIndex >= 0 && device.cloneIndex < i;
  if (device.cloneSlave) {
    const auto& partner = info.Listed(device.cloneIndex);
    const TDisplayConfigSource spare = FindSpareSourceInfo(info, partner.sourceInfo.adapterId);
    if (spare.found) device.cloneSourceName = DeviceNameField(system.SourceGdiDeviceName(spare.adapter, spare.id));
  }
  device.orientation = static_cast<int>(path.targetInfo.rotation) - 1;
  device.fixedOutput = static_cast<int>(path.targetInfo.scaling) - 1;
  device.deviceName = DeviceNameField(system.SourceGdiDeviceName(path.sourceInfo.adapterId, path.sourceInfo.id));
  device.adapterName = system.AdapterName(device.deviceName);
  system.TargetFriendlyName(path, device.monitorName);
  if (!centerBuild)
    device.modes = system.DisplayModes(device.cloneSlave ? device.cloneSourceName : device.deviceName);
  std::int32_t width = 0, height = 0;
  if (system.TargetPreferredMode(path, width, height) == ERROR_SUCCESS) {
    device.hasPreferredMode = true;
    device.preferredWidth = width;
    device.preferredHeight = height;
  }
  return device;
}

}  // namespace

const TDisplayMode* TDisplayDeviceObject::CurrentMode() const noexcept {
  if (currentMode < 0 || currentMode >= static_cast<int>(modes.size())) return nullptr;
  return &modes[static_cast<std::size_t>(currentMode)];
}

void SetCurrentMode(TDisplayDeviceObject& device, const TDisplayMode& mode, bool centerBuild) {
  if (centerBuild) {
    device.modes.assign(1, mode);
    device.currentMode = 0;
  } else {
    device.currentMode = LocateOrInsertDisplayMode(device.modes, mode);
  }
}

void PlaceOnDesktop(TDisplayDeviceObject& device, const TDesktopMonitorInfos& monitors) {
  device.TakeDesktopMonitor(monitors);
  const TDisplayMode* mode = device.CurrentMode();
  LONG width = mode ? mode->width : 0, height = mode ? mode->height : 0;
  if (IsPortraitRect(device.monitorRect)) std::swap(width, height);
  device.physicalRect = RECT{device.positionX, device.positionY, device.positionX + width,
                             device.positionY + height};
  device.MeasureScale();
}

LONG BuildFromDisplayConfig(DisplaySystem& system, bool centerBuild,
                            std::vector<TDisplayDeviceObject>& devices) {
  TDisplayConfigInfo info;
  const LONG error = system.QueryDisplayConfig(info);
  if (error != ERROR_SUCCESS) return error;
  DisplayConfigReportBlocks reportBlocks(info.paths, info.modes);
  RaisedExceptionMemory raised;
  try {
    const TDesktopMonitorInfos monitors = system.DesktopMonitors();
    std::vector<TDisplayDeviceObject> built;
    built.reserve(info.pathList.size());
    for (int i = 0; i < info.ListedCount(); ++i) {
      TDisplayDeviceObject device = DeviceForPath(system, centerBuild, info, i);
      const DISPLAYCONFIG_PATH_INFO& path = info.Listed(i);
      if (IsPathActive(path)) {
        if (const DISPLAYCONFIG_SOURCE_MODE* source = SourceModeOf(path, info.modes)) {
          TDisplayMode mode;
          mode.width = static_cast<std::int32_t>(source->width);
          mode.height = static_cast<std::int32_t>(source->height);
          MakeLandscape(mode.width, mode.height);
          mode.frequency = Frequency(path.targetInfo.refreshRate);
          mode.bitsPerPixel = BitsPerPixel(source->pixelFormat);
          device.positionX = source->position.x;
          device.positionY = source->position.y;
          SetCurrentMode(device, mode, centerBuild);
        }
        PlaceOnDesktop(device, monitors);
      }
      built.push_back(std::move(device));
    }
    devices = std::move(built);
    return ERROR_SUCCESS;
  } catch (...) {
    ReportDisplayConfigFault(system, info.paths, info.modes, raised);
    return ERROR_GEN_FAILURE;
  }
}

void BuildFromDisplayDevices(DisplaySystem& system, bool centerBuild,
                             std::vector<TDisplayDeviceObject>& devices) {
  const TDesktopMonitorInfos monitors = system.DesktopMonitors();
  std::vector<TDisplayDeviceObject> built;
  for (const TDisplayDevice& entry : system.DisplayDevices(false)) {
    TDisplayDeviceObject device;
    device.index = entry.number;
    device.deviceName = DeviceNameField(entry.device.DeviceName);
    device.adapterName = entry.device.DeviceString;
    device.monitorName = system.MonitorDeviceName(device.deviceName);
    if (!centerBuild) device.modes = system.DisplayModes(device.deviceName);
    DEVMODEW settings{};
    settings.dmSize = sizeof(settings);
    if (system.DisplayDeviceMode(device.deviceName, settings)) {
      if (settings.dmFields & DM_POSITION) {
        device.positionX = settings.dmPosition.x;
        device.positionY = settings.dmPosition.y;
      }
      if ((settings.dmFields & DM_DISPLAYORIENTATION) &&
          (centerBuild || system.RotationSupport(device.deviceName) != 0))
        device.orientation = static_cast<int>(settings.dmDisplayOrientation);
      if (settings.dmFields & DM_DISPLAYFIXEDOUTPUT)
        device.fixedOutput = static_cast<int>(settings.dmDisplayFixedOutput);
      SetCurrentMode(device, DisplayModeFromDevMode(settings), centerBuild);
    }
    if (entry.device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) PlaceOnDesktop(device, monitors);
    built.push_back(std::move(device));
  }
  devices = std::move(built);
}

}  // namespace cadrelle

#pragma once
// A stand-in for the system's displays, for monitor-model tests: a display configuration
// made of paths and modes, the names the configuration's device queries answer, desktop
// monitors with made-up handles, classic display devices, and a record of what the model
// asked to change. It answers what it was given, and texts of its own for what it was not:
// the real functions' fallbacks (landscape sizes, the unknown adapter's and monitor's names)
// are tested on the real system (display_test.cpp), never copied here.
#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/display/display_system.h"

namespace cadrelle::test {

inline LUID Adapter(DWORD low) { return LUID{low, 0}; }

inline DISPLAYCONFIG_PATH_INFO ConfigPath(DWORD adapter, UINT32 source, UINT32 target, bool active,
                                          UINT32 sourceMode = DISPLAYCONFIG_PATH_MODE_IDX_INVALID,
                                          bool available = true) {
  DISPLAYCONFIG_PATH_INFO path{};
  path.sourceInfo.adapterId = Adapter(adapter);
  path.sourceInfo.id = source;
  path.sourceInfo.modeInfoIdx = sourceMode;
  path.targetInfo.adapterId = Adapter(adapter);
  path.targetInfo.id = target;
  path.targetInfo.modeInfoIdx = DISPLAYCONFIG_PATH_MODE_IDX_INVALID;
  path.targetInfo.outputTechnology = DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI;
  path.targetInfo.rotation = DISPLAYCONFIG_ROTATION_IDENTITY;
  path.targetInfo.scaling = DISPLAYCONFIG_SCALING_IDENTITY;
  path.targetInfo.refreshRate = DISPLAYCONFIG_RATIONAL{60000, 1000};
  path.targetInfo.targetAvailable = available;
  path.flags = active ? DISPLAYCONFIG_PATH_ACTIVE : 0;
  return path;
}

inline DISPLAYCONFIG_MODE_INFO SourceMode(DWORD adapter, UINT32 source, UINT32 width, UINT32 height,
                                          LONG x, LONG y) {
  DISPLAYCONFIG_MODE_INFO mode{};
  mode.infoType = DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE;
  mode.id = source;
  mode.adapterId = Adapter(adapter);
  mode.sourceMode.width = width;
  mode.sourceMode.height = height;
  mode.sourceMode.pixelFormat = DISPLAYCONFIG_PIXELFORMAT_32BPP;
  mode.sourceMode.position = POINTL{x, y};
  return mode;
}

inline DISPLAYCONFIG_MODE_INFO TargetMode(DWORD adapter, UINT32 target) {
  DISPLAYCONFIG_MODE_INFO mode{};
  mode.infoType = DISPLAYCONFIG_MODE_INFO_TYPE_TARGET;
  mode.id = target;
  mode.adapterId = Adapter(adapter);
  return mode;
}

inline HMONITOR FakeMonitor(int n) { return reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x7000 + n)); }

inline TDesktopMonitorInfo DesktopMonitor(int n, const std::wstring& name, RECT rect, RECT work) {
  TDesktopMonitorInfo info;
  info.monitor = FakeMonitor(n);
  info.info.cbSize = sizeof(info.info);
  info.info.rcMonitor = rect;
  info.info.rcWork = work;
  name.copy(info.info.szDevice, std::min<std::size_t>(name.size(), CCHDEVICENAME - 1));
  return info;
}

inline TDisplayDevice ClassicDevice(int number, const std::wstring& name, DWORD state,
                                    const std::wstring& description = L"Fake Adapter") {
  TDisplayDevice device;
  device.number = number;
  device.device.cb = sizeof(device.device);
  name.copy(device.device.DeviceName, name.size());
  description.copy(device.device.DeviceString, description.size());
  device.device.StateFlags = state;
  return device;
}

inline DEVMODEW Settings(DWORD width, DWORD height, LONG x, LONG y, DWORD frequency = 60) {
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY | DM_POSITION;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = 32;
  mode.dmDisplayFrequency = frequency;
  mode.dmPosition = POINTL{x, y};
  return mode;
}

class FakeDisplaySystem : public DisplaySystem {
 public:
  // The display configuration: ERROR_SUCCESS with the arrays below, or this error.
  LONG configError = ERROR_SUCCESS;
  TDisplayConfigPaths paths;
  TDisplayConfigModes modes;
  std::map<std::pair<DWORD, UINT32>, std::wstring> sourceNames;  // (adapter, source id)
  std::map<UINT32, std::wstring> targetNames;                    // target id; missing: error
  std::map<UINT32, SIZE> preferredModes;                         // target id
  TDesktopMonitorInfos monitors;
  TDisplayDevices devices;
  std::map<std::wstring, DEVMODEW> settings;
  std::map<std::wstring, TDisplayModes> modeLists;
  std::map<std::wstring, int> rotation;
  // Thrown from the target name query of this target id (-1: never).
  long throwOnTarget = -1;

  // What the model asked to change.
  struct Change {
    std::wstring device;  // empty: every device
    DEVMODEW mode{};
    bool hasMode = false;
    DWORD flags = 0;
  };
  std::vector<Change> changes;
  TDisplayConfigPaths setPaths;
  TDisplayConfigModes setModes;
  UINT32 setFlags = 0;
  int setCalls = 0;
  LONG setResult = ERROR_SUCCESS;
  LONG testResult = DISP_CHANGE_SUCCESSFUL;
  std::function<void()> duringSet;
  int faultReports = 0;
  DWORD lastFaultCode = 0;

  LONG QueryDisplayConfig(TDisplayConfigInfo& info) override {
    if (configError != ERROR_SUCCESS) return configError;
    return MakeDisplayConfigInfo(paths, modes, info, [](const std::string&) {});
  }
  std::wstring SourceGdiDeviceName(const LUID& adapter, UINT32 sourceId) override {
    auto it = sourceNames.find({adapter.LowPart, sourceId});
    return it == sourceNames.end() ? std::wstring() : it->second;
  }
  LONG TargetFriendlyName(const DISPLAYCONFIG_PATH_INFO& path, std::wstring& name) override {
    if (static_cast<long>(path.targetInfo.id) == throwOnTarget) throw std::runtime_error("target name");
    auto it = targetNames.find(path.targetInfo.id);
    if (it == targetNames.end()) {
      // A text of the stand-in's own: the real query's fallback is tested on the real system.
      name = L"fake: no name for target " + std::to_wstring(path.targetInfo.id);
      return ERROR_GEN_FAILURE;
    }
    name = it->second;
    return ERROR_SUCCESS;
  }
  LONG TargetPreferredMode(const DISPLAYCONFIG_PATH_INFO& path, std::int32_t& width,
                           std::int32_t& height) override {
    auto it = preferredModes.find(path.targetInfo.id);
    width = height = 0;
    if (it == preferredModes.end()) return ERROR_NOT_SUPPORTED;
    width = it->second.cx;
    height = it->second.cy;
    return ERROR_SUCCESS;
  }
  LONG SetDisplayConfig(TDisplayConfigPaths& p, TDisplayConfigModes& m, UINT32 flags) override {
    ++setCalls;
    setPaths = p;
    setModes = m;
    setFlags = flags;
    if (duringSet) duringSet();
    return setResult;
  }
  TDesktopMonitorInfos DesktopMonitors() override { return monitors; }
  TDisplayDevices DisplayDevices(bool) override { return devices; }
  bool DisplayDeviceMode(const std::wstring& name, DEVMODEW& mode) override {
    auto it = settings.find(name);
    if (it == settings.end()) return false;
    mode = it->second;
    return true;
  }
  TDisplayModes DisplayModes(const std::wstring& name) override {
    auto it = modeLists.find(name);
    return it == modeLists.end() ? TDisplayModes{} : it->second;
  }
  int RotationSupport(const std::wstring& name) override {
    auto it = rotation.find(name);
    return it == rotation.end() ? 0 : it->second;
  }
  std::wstring AdapterName(const std::wstring& name) override {
    for (const auto& d : devices)
      if (name == d.device.DeviceName) return d.device.DeviceString;
    return L"fake: no adapter named " + name;
  }
  std::wstring MonitorDeviceName(const std::wstring& name) override { return L"Monitor of " + name; }
  LONG ChangeDisplaySettings(const wchar_t* name, DEVMODEW* mode, DWORD flags) override {
    Change change;
    change.device = name ? name : L"";
    if (mode) {
      change.mode = *mode;
      change.hasMode = true;
    }
    change.flags = flags;
    changes.push_back(change);
    return (flags & CDS_TEST) ? testResult : DISP_CHANGE_SUCCESSFUL;
  }
  void ReportFault(EXCEPTION_POINTERS* pointers) override {
    ++faultReports;
    lastFaultCode = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0;
  }
};

}  // namespace cadrelle::test

#include "foundation/display/display_system.h"

#include <mutex>

#include "foundation/display/display_config_api.h"
#include "foundation/display/display_device_info.h"
#include "support/os/dynamic_export.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

class RealDisplaySystem : public DisplaySystem {
 public:
  RealDisplaySystem() {
    static std::once_flag bound;
    std::call_once(bound, [] { BindDisplayConfigApi(); });
  }

  LONG QueryDisplayConfig(TDisplayConfigInfo& info) override { return QueryDisplayConfigInfo(info); }
  std::wstring SourceGdiDeviceName(const LUID& adapter, UINT32 sourceId) override {
    return GetSourceGdiDeviceName(adapter, sourceId);
  }
  LONG TargetFriendlyName(const DISPLAYCONFIG_PATH_INFO& path, std::wstring& name) override {
    return GetTargetFriendlyName(path, name);
  }
  LONG TargetPreferredMode(const DISPLAYCONFIG_PATH_INFO& path, std::int32_t& width,
                           std::int32_t& height) override {
    return GetTargetPreferredMode(path, width, height);
  }
  LONG SetDisplayConfig(TDisplayConfigPaths& paths, TDisplayConfigModes& modes, UINT32 flags) override {
    return SetDisplayConfigDyn(static_cast<UINT32>(paths.size()), paths.data(),
                               static_cast<UINT32>(modes.size()), modes.data(), flags);
  }

  TDesktopMonitorInfos DesktopMonitors() override { return ListDesktopMonitorInfos(); }
  TDisplayDevices DisplayDevices(bool includeMirroring) override {
    return ListDisplayDevices(includeMirroring);
  }
  bool DisplayDeviceMode(const std::wstring& name, DEVMODEW& mode) override {
    return GetDisplayDeviceMode(name, mode);
  }
  TDisplayModes DisplayModes(const std::wstring& name) override { return ListDisplayModes(name); }
  int RotationSupport(const std::wstring& name) override { return GetRotationSupport(name); }
  std::wstring AdapterName(const std::wstring& name) override { return GetDisplayAdapterName(name); }
  std::wstring MonitorDeviceName(const std::wstring& name) override {
    return GetMonitorDeviceName(name);
  }
  LONG ChangeDisplaySettings(const wchar_t* name, DEVMODEW* mode, DWORD flags) override {
    return ::ChangeDisplaySettingsExW(name, mode, nullptr, flags, nullptr);
  }

  // Loaded for the one call and freed after it.
  void ReportFault(EXCEPTION_POINTERS* pointers) override {
    win::Module faultrep(::LoadLibraryW(L"Faultrep.dll"));
    if (!faultrep) return;
    using ReportFaultFn = int(WINAPI*)(EXCEPTION_POINTERS*, DWORD);
    if (auto report = As<ReportFaultFn>(FindExportByName(faultrep.get(), "ReportFault")))
      report(pointers, 0);
  }
};

}  // namespace

std::shared_ptr<DisplaySystem> SystemDisplay() {
  static const auto system = std::make_shared<RealDisplaySystem>();
  return system;
}

}  // namespace cadrelle

#pragma once
// Everything the monitor model asks of the system, behind one interface: the model is built
// from it and applies settings through it. The process uses SystemDisplay(); tests hand the
// model a stand-in with the displays they need.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/display_config_snapshot.h"
#include "foundation/display/display_devices.h"
#include "foundation/display/display_modes.h"

namespace cadrelle {

class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;

  // Display configuration (Windows 7 and later).
  virtual LONG QueryDisplayConfig(TDisplayConfigInfo& info) = 0;
  virtual std::wstring SourceGdiDeviceName(const LUID& adapter, UINT32 sourceId) = 0;
  virtual LONG TargetFriendlyName(const DISPLAYCONFIG_PATH_INFO& path, std::wstring& name) = 0;
  virtual LONG TargetPreferredMode(const DISPLAYCONFIG_PATH_INFO& path, std::int32_t& width,
                                   std::int32_t& height) = 0;
  virtual LONG SetDisplayConfig(TDisplayConfigPaths& paths, TDisplayConfigModes& modes,
                                UINT32 flags) = 0;

  // Desktop monitors and the classic device enumeration.
  virtual TDesktopMonitorInfos DesktopMonitors() = 0;
  virtual TDisplayDevices DisplayDevices(bool includeMirroring) = 0;
  virtual bool DisplayDeviceMode(const std::wstring& name, DEVMODEW& mode) = 0;
  virtual TDisplayModes DisplayModes(const std::wstring& name) = 0;
  virtual int RotationSupport(const std::wstring& name) = 0;
  virtual std::wstring AdapterName(const std::wstring& name) = 0;
  virtual std::wstring MonitorDeviceName(const std::wstring& name) = 0;
  // ChangeDisplaySettingsEx; a null name addresses every device.
  virtual LONG ChangeDisplaySettings(const wchar_t* name, DEVMODEW* mode, DWORD flags) = 0;

  // A fault while the model was built from the configuration (the report's data lies on
  // the caller's stack).
  virtual void ReportFault(EXCEPTION_POINTERS* pointers) = 0;
};

// The real system (display-configuration functions bound on first use).
std::shared_ptr<DisplaySystem> SystemDisplay();

}  // namespace cadrelle

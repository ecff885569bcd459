#pragma once
// The programs' one picture of the display devices and desktop monitors. It answers every
// monitor question (which monitor holds a point, a rectangle or a window, its rectangle and
// work area, the desktop monitors in order, the devices for menus, physical versus logical
// coordinates of a scaled monitor) from one build, so that all answers agree, and tells its
// subscribers when the picture changes. A display change builds a new model beside the old one
// (global_monitor_center.h); a model that a caller holds stays valid and unchanged but for
// Update.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/display/display_devices.h"
#include "foundation/display/display_modes.h"
#include "foundation/display/monitor_device.h"
#include "foundation/display/monitor_query_model.h"
#include "support/display/monitor_model_types.h"
#include "support/display/monitor_queries.h"
#include "support/display/monitor_table.h"
#include "support/objects/ref_ptr.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

class DisplaySystem;

// One display device (one display path from Windows 7 on).
struct TDisplayDeviceObject : TMonitorDevice {
  int index = -1;  // position in the list the device was built from
  std::wstring adapterName = kUnknownAdapterName;
  std::wstring monitorName = kUnknownMonitorName;
  int positionX = -32000, positionY = -32000;  // desktop position in physical pixels
  int orientation = 0;  // 0 default, 1 90 degrees, 2 180 degrees, 3 270 degrees
  int fixedOutput = 0;
  TDisplayModes modes;
  int currentMode = -1;
  bool hasPreferredMode = false;
  int preferredWidth = 0, preferredHeight = 0;  // landscape form
  int cloneIndex = -1;
  std::wstring cloneSourceName;  // a clone slave: a free source of the same adapter

  // A device the system shows no monitor for is not part of the desktop.
  bool IsAttached() const noexcept { return monitor != nullptr; }
  // Nothing but the position decides.
  bool IsPrimary() const noexcept { return positionX == 0 && positionY == 0; }
  const TDisplayMode* CurrentMode() const noexcept;
};

// The public description of one device, in the form ApplyDisplaySettings takes back.
struct TMMCMonitorInfo {
  std::wstring deviceName;
  int index = -1;
  TDisplayModes modes;
  int currentMode = -1;
  int positionX = 0, positionY = 0, orientation = 0, fixedOutput = 0;
  bool attached = false, primary = false;
  int cloneIndex = -1;
  std::wstring cloneSourceName;
  bool hasPreferredMode = false;
  int preferredWidth = 0, preferredHeight = 0;
  HMONITOR monitor = nullptr;
  RECT monitorRect{}, workRect{};
  std::wstring adapterName, monitorName;
};
using TMMCInfo = std::vector<TMMCMonitorInfo>;

struct TDisplayDeviceMenuItem {
  int index = -1;
  int number = 0;  // 1-based position in the device list
  int cloneIndex = -1;
  bool attached = false, primary = false;
  std::wstring monitorName;
};
using TDisplayDeviceMenuItems = std::vector<TDisplayDeviceMenuItem>;

// How a process builds its models.
struct MonitorModelSetup {
  // The center: every device lists its current mode only, orientation is taken whenever the
  // settings carry one, and each build is published for the hook libraries.
  bool centerBuild = false;
  // The center's publication of a build's device table; the section handle it answers is
  // kept by the model until the model goes.
  std::function<win::Handle(const std::vector<MonitorRecord>&)> publish;
  // Where the model asks; null: the real system.
  std::shared_ptr<DisplaySystem> system;
};

// The questions both monitor models answer are IMonitorQueries; these are the programs' own.
class IMultiMonitorCenter : public virtual IMonitorQueries {
 public:
  static constexpr std::string_view kIID = "{6DCC6791-F566-4706-BC31-A9B1C8BC3531}";

  // Re-reads the desktop monitors and refreshes every attached device's monitor handle,
  // rectangles and the values derived from them; IsUpdating meanwhile.
  virtual void Update() = 0;
  virtual bool IsUpdating() const = 0;
  virtual TMMCInfo GetMonitorInfos() const = 0;
  // Sets the displays as described; IsApplyingSettings meanwhile. True when the system took
  // the settings.
  virtual bool ApplyDisplaySettings(const TMMCInfo& infos) = 0;
  virtual bool IsApplyingSettings() const = 0;
  virtual std::vector<RefPtr<IMMCenterSubscriber>> GetSubscribers() const = 0;
  virtual void CopySubscribers(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) = 0;

  // A device of that name, or a clone slave whose clone source has it.
  virtual bool DeviceExists(const std::wstring& name) const = 0;
  virtual TDisplayModes GetDisplayModes(const std::wstring& name) const = 0;
  virtual bool GetPreferredResolution(int index, SIZE& size) const = 0;
  virtual std::wstring GetAdapterName(const std::wstring& name) const = 0;
  virtual std::wstring GetMonitorName(const std::wstring& name) const = 0;
  virtual std::wstring GetMonitorNameByIndex(int index) const = 0;
  // Over the devices that are neither primary nor clone slaves; adds to the counters.
  virtual void GetMonitorCounts(int& attached, int& detached) const = 0;
  virtual TDisplayDeviceMenuItems GetDisplayDeviceMenuItems(bool excludePrimary,
                                                            bool attachedOnly) const = 0;
};

class TMultiMonitorCenter : public TMonitorQueryModel<IMultiMonitorCenter, TDisplayDeviceObject> {
 public:
  // Builds the model: from the display configuration on Windows 7 and later, from the display
  // devices before or when that fails; then publishes it in the center.
  explicit TMultiMonitorCenter(const MonitorModelSetup& setup);
  ~TMultiMonitorCenter() override;

  void Update() override;
  bool IsUpdating() const override { return updating_.load(); }
  TMMCInfo GetMonitorInfos() const override;
  bool ApplyDisplaySettings(const TMMCInfo& infos) override;
  bool IsApplyingSettings() const override { return applying_.load(); }
  std::vector<RefPtr<IMMCenterSubscriber>> GetSubscribers() const override;
  void CopySubscribers(const std::vector<RefPtr<IMMCenterSubscriber>>& subscribers) override;

  bool DeviceExists(const std::wstring& name) const override;
  TDisplayModes GetDisplayModes(const std::wstring& name) const override;
  bool GetPreferredResolution(int index, SIZE& size) const override;
  std::wstring GetAdapterName(const std::wstring& name) const override;
  std::wstring GetMonitorName(const std::wstring& name) const override;
  std::wstring GetMonitorNameByIndex(int index) const override;
  void GetMonitorCounts(int& attached, int& detached) const override;
  TDisplayDeviceMenuItems GetDisplayDeviceMenuItems(bool excludePrimary,
                                                    bool attachedOnly) const override;

  // The table the center publishes of the current picture's devices.
  std::vector<MonitorRecord> MonitorRecords() const;
  // The section of the center's publication; null when this model published nothing.
  HANDLE PublishedSection() const noexcept { return section_.get(); }

 private:
  const MonitorModelSetup setup_;
  std::shared_ptr<DisplaySystem> system_;
  std::atomic<bool> applying_{false};
  std::atomic<bool> updating_{false};
  win::Handle section_;
};

}  // namespace cadrelle

#pragma once
// The plug-in frame of the center. Plug-ins are content items of "/plugins" (TPlugins), made
// by type name from the center's document in document order, which is also the order in
// which they attach and in which the application calls them (docs/center.md, "Plug-ins").
// TPlugin gives each one the application (ICCApplication of the root) while it is attached,
// its options object "/Options/Registry/PluginsOptions/<name>", the event log and the calls
// around reloads and settings changes.
#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "center/core/center_interfaces.h"
#include "model/rules/model_base.h"

namespace cadrelle::center {

// "/plugins": its content items are written as elements "plugin" carrying their type.
class TPlugins : public TBOMObject {
 protected:
  void Initialize() override;
};

class TPlugin : public TEnabledItem, public virtual ICCPlugin, public virtual ICCMessageHandler {
 public:
  std::string_view ModelClassName() const override { return "TPlugin"; }

  // --- ICCPlugin ---
  // With reloadOptions the options tree is about to be replaced: the options object goes.
  void BeforeConfigReload(bool reloadOptions) override;
  // With reloadOptions the options object is bound again.
  void AfterConfigReload(bool reloadOptions) override;
  void SettingsChanged(bool reloadConfig) override {}
  // "ControlCenter;<name>;<event>;<arg>;..." (";-" without arguments), time-stamped, when the
  // event logger is on.
  void Log(std::string_view event, const std::vector<std::string>& args) override;
  // The param "ParamValue" of the options item of that name; the default without one.
  void ReadOption(std::string_view name, const Value& defaultValue, Value& value) override;
  // Sets "ParamValue" of the options item of that name; nothing without one.
  void WriteOption(std::string_view name, const Value& value) override;

  // --- ICCMessageHandler ---
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  void ProcessDeferred(std::int32_t code, const std::string& data) override {}

  virtual std::string GetInfoText() { return {}; }

  // The application while attached, else null.
  RefPtr<ICCApplication> Application() const;
  RefPtr<IBOMObject> Options() const;
  // The application's handler window (plug-ins own timers on it); null without application.
  HWND GetHandlerWindow();
  // The application serves (false while suspended, starting or without application).
  bool IsCenterRunning();

 protected:
  // Derived classes call it first and then set their type name.
  void Initialize() override;
  // Binds the application and the options; derived classes call it first and do their own
  // set-up only when Application() is there.
  void SetOwner(IBOMObjectOwner* owner) override;
  // Derived classes undo their set-up first and call it last.
  void ClearOwner() override;

 private:
  void BindOptions();

  // Requests reach a plug-in on the messenger's threads while the main thread attaches and
  // detaches it: the two references are swapped and copied under the lock.
  mutable std::mutex lock_;
  RefPtr<ICCApplication> application_;
  RefPtr<IBOMObject> options_;
};

// The path below which every plug-in finds its options object.
inline constexpr std::string_view kPluginsOptionsPath = "/Options/Registry/PluginsOptions/";

// The event-log line of a plug-in, as TPlugin::Log writes it (without the time stamp).
std::string FormatPluginLogLine(std::string_view pluginName, std::string_view event,
                                const std::vector<std::string>& args);

}  // namespace cadrelle::center

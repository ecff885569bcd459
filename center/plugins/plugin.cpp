#include "center/plugins/plugin.h"

#include "foundation/log/event_log.h"

namespace cadrelle::center {

namespace {
constexpr char kParamValue[] = "ParamValue";
}  // namespace

void TPlugins::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "plugins";
  elementTag_ = "plugins";
  contentItemType_.clear();
  contentItemTag_ = "plugin";
}

std::string FormatPluginLogLine(std::string_view pluginName, std::string_view event,
                                const std::vector<std::string>& args) {
  std::string line = "ControlCenter;";
  line += pluginName;
  line += ';';
  line += event;
  if (args.empty()) line += ";-";
  for (const std::string& arg : args) {
    line += ';';
    line += arg;
  }
  return line;
}

void TPlugin::Initialize() {
  TEnabledItem::Initialize();
  typeName_.clear();
  elementTag_ = "plugin";
}

void TPlugin::SetOwner(IBOMObjectOwner* owner) {
  TEnabledItem::SetOwner(owner);
  if (!IsAttached()) return;
  RefPtr<ICCApplication> application = FindByPath("/").Query<ICCApplication>();
  if (!application) {
    Log("Init", {"failed", "(root object does not support ICCApplication)"});
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    application_ = std::move(application);
  }
  BindOptions();
}

void TPlugin::ClearOwner() {
  RefPtr<IBOMObject> options;
  RefPtr<ICCApplication> application;
  {
    std::lock_guard<std::mutex> guard(lock_);
    options.swap(options_);
    application.swap(application_);
  }
  TEnabledItem::ClearOwner();
}

RefPtr<ICCApplication> TPlugin::Application() const {
  std::lock_guard<std::mutex> guard(lock_);
  return application_;
}

RefPtr<IBOMObject> TPlugin::Options() const {
  std::lock_guard<std::mutex> guard(lock_);
  return options_;
}

void TPlugin::BindOptions() {
  RefPtr<IBOMObject> options = FindByPath(std::string(kPluginsOptionsPath) + GetName());
  std::lock_guard<std::mutex> guard(lock_);
  options_ = std::move(options);
}

void TPlugin::BeforeConfigReload(bool reloadOptions) {
  if (!reloadOptions) return;
  RefPtr<IBOMObject> options;
  std::lock_guard<std::mutex> guard(lock_);
  options.swap(options_);
}

void TPlugin::AfterConfigReload(bool reloadOptions) {
  if (reloadOptions && Application()) BindOptions();
}

void TPlugin::Log(std::string_view event, const std::vector<std::string>& args) {
  if (!IsEventLoggerEnabled()) return;
  AppendInitErrorLog(FormatPluginLogLine(GetName(), event, args), true);
}

void TPlugin::ReadOption(std::string_view name, const Value& defaultValue, Value& value) {
  value = defaultValue;
  const RefPtr<IBOMObject> options = Options();
  if (!options) return;
  if (const RefPtr<IBOMObject> item = options->FindByPath(name)) value = item->GetParamDef(kParamValue, defaultValue);
}

void TPlugin::WriteOption(std::string_view name, const Value& value) {
  const RefPtr<IBOMObject> options = Options();
  if (!options) return;
  if (const RefPtr<IBOMObject> item = options->FindByPath(name)) item->SetParam(kParamValue, value);
}

int TPlugin::Notify(std::int32_t, const std::string&, std::string&, const RequestContext&) { return kNotifyNothing; }

HWND TPlugin::GetHandlerWindow() {
  const RefPtr<ICCApplication> application = Application();
  return application ? application->GetHandlerWindow() : nullptr;
}

bool TPlugin::IsCenterRunning() {
  const RefPtr<ICCApplication> application = Application();
  return application && application->IsRunning();
}

}  // namespace cadrelle::center

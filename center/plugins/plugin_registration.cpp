#include "center/plugins/plugin_registration.h"

#include <mutex>

#include "center/plugins/event_logger_plugin.h"
#include "center/plugins/hotkeys_plugin.h"
#include "center/plugins/log_console_window_plugin.h"
#include "center/plugins/menu_manager_plugin.h"
#include "center/plugins/plugin.h"
#include "center/plugins/preview_service_plugin.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/core/uninstall_report.h"
#include "support/objects/class_registry.h"

namespace cadrelle::center {
namespace {

// The process-wide upload routine (the uninstall report): the user's target from the registry.
bool UploadEventLogsForReport(const std::vector<std::wstring>& extraFiles, std::string_view suffix, std::string& error,
                              std::string& status) {
  const UploadResult result = UploadEventLogs(ReadUploadTarget(), extraFiles, suffix);
  error = result.error;
  status = result.status;
  return result.success;
}

}  // namespace

void RegisterCenterPluginClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterObjectClass(ClassRef<TPlugins>, "plugins");
    RegisterObjectClass(ClassRef<TRuleDispatcherPlugin>, "RuleDispatcherPlugin");
    RegisterObjectClass(ClassRef<TWindowRegistryPlugin>, "WindowRegistryPlugin");
    RegisterObjectClass(ClassRef<TUnhideWindowPlugin>, "UnhideWindowPlugin");
    RegisterObjectClass(ClassRef<TMenuManagerPlugin>, "MenuManagerPlugin");
    RegisterObjectClass(ClassRef<THotkeysPlugin>, "HotkeysPlugin");
    RegisterObjectClass(ClassRef<TPreviewServicePlugin>, "PreviewServicePlugin");
    RegisterObjectClass(ClassRef<TLogConsoleWindowPlugin>, "LogConsoleWindowPlugin");
    RegisterObjectClass(ClassRef<TEventLoggerPlugin>, "EventLoggerPlugin");
    RegisterEventLogUploadRoutine(&UploadEventLogsForReport);
  });
}

}  // namespace cadrelle::center

#include "center/plugins/plugin_registration.h"

#include <mutex>

#include "center/plugins/hotkeys_plugin.h"
#include "center/plugins/log_console_window_plugin.h"
#include "center/plugins/menu_manager_plugin.h"
#include "center/plugins/plugin.h"
#include "center/plugins/preview_service_plugin.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "support/objects/class_registry.h"

namespace cadrelle::center {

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
  });
}

}  // namespace cadrelle::center

#include "hookengine/app/standard_plugins.h"

#include "hookengine/app/embedded_application.h"
#include "hookengine/dispatcher/rule_dispatcher.h"

namespace cadrelle::hook {

void AddStandardPlugins(TEmbeddedApplication& application) {
  application.AddPlugin(TAbstractPlugin::Create<TRuleDispatcher>(kRuleDispatcherName));
}

}  // namespace cadrelle::hook

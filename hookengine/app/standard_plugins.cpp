#include "hookengine/app/standard_plugins.h"

#include "hookengine/app/embedded_application.h"

namespace cadrelle::hook {

void AddStandardPlugins(TEmbeddedApplication& /*application*/) {}

}  // namespace cadrelle::hook

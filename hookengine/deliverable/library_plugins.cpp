#include "hookengine/deliverable/library_plugins.h"

#include "hookengine/app/standard_plugins.h"

namespace cadrelle::hook {

void AddLibraryPlugins(TEmbeddedApplication& application) { AddStandardPlugins(application); }

}  // namespace cadrelle::hook

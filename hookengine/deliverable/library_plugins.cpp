#include "hookengine/deliverable/library_plugins.h"

#include "extension/registration/extension_classes.h"
#include "hookengine/app/standard_plugins.h"

namespace cadrelle::hook {

void AddLibraryPlugins(TEmbeddedApplication& application) { AddStandardPlugins(application); }

void RegisterLibraryItemClasses() { RegisterExtensionItemClasses(); }

}  // namespace cadrelle::hook

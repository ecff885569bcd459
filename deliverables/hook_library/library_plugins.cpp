// The deliverable's plug-in list and rule-text types: the hook engine's standard plug-ins and
// the window extension's classes. It sits above both, so the engine never points up at the
// extension that builds on it.
#include "hookengine/deliverable/library_plugins.h"

#include "extension/registration/extension_classes.h"
#include "hookengine/app/standard_plugins.h"

namespace cadrelle::hook {

void AddLibraryPlugins(TEmbeddedApplication& application) { AddStandardPlugins(application); }

void RegisterLibraryItemClasses() { RegisterExtensionItemClasses(); }

}  // namespace cadrelle::hook

#pragma once
// The plug-ins of one build of the hook library: the deliverable has the standard ones, a
// test build adds its own beside them. Each DLL links exactly one definition.
namespace cadrelle::hook {

class TEmbeddedApplication;
void AddLibraryPlugins(TEmbeddedApplication& application);

}  // namespace cadrelle::hook

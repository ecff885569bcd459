#pragma once
// What one build of the hook library holds beside the hook engine: its plug-ins (the
// deliverable has the standard ones, a test build adds its own beside them) and its rule-text
// types (the deliverable registers the window extension's). Each DLL links exactly one
// definition of each.
namespace cadrelle::hook {

class TEmbeddedApplication;
void AddLibraryPlugins(TEmbeddedApplication& application);
void RegisterLibraryItemClasses();

}  // namespace cadrelle::hook

#pragma once
// The rule-text types of the window extension, registered by the hook library at load (the
// deliverable's RegisterLibraryItemClasses). A type whose class is not built yet is not
// registered: rule text that names it creates nothing. A second call does nothing.
namespace cadrelle::hook {

void RegisterExtensionItemClasses();

}  // namespace cadrelle::hook

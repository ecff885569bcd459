#include "extension/registration/extension_classes.h"

#include "extension/extender/window_extender.h"
#include "hookengine/framework/item_registry.h"

namespace cadrelle::hook {

void RegisterExtensionItemClasses() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<TWindowExtender>, kWindowExtenderType);
    return true;
  }();
  (void)registered;
}

}  // namespace cadrelle::hook

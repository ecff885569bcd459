#include "hookengine/framework/framework_classes.h"

#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/operation.h"

namespace cadrelle::hook {

void RegisterFrameworkItemClasses() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<TOperation>, "OPERATION");
    return true;
  }();
  (void)registered;
}

}  // namespace cadrelle::hook

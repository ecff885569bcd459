#include "ui/controls/root/root_registration.h"

#include "support/objects/class_registry.h"
#include "ui/controls/root/ui_multi_languages.h"
#include "ui/controls/root/ui_root.h"
#include "ui/controls/window/ui_window.h"

namespace cadrelle {

void RegisterUIRootClasses() {
  RegisterObjectClass(ClassRef<TUI>, "UI");
  RegisterObjectClass(ClassRef<TUIMultiLanguages>, "ML");
  RegisterObjectClass(ClassRef<TUIWindow>, "window");
}

}  // namespace cadrelle

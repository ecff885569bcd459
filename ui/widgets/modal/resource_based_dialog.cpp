#include "ui/widgets/modal/resource_based_dialog.h"

#include "ui/widgets/named_factories.h"

namespace cadrelle::widgets {

namespace resource_based_dialog {

NamedFactories<ResourceDialogFactory>& Classes() {
  static NamedFactories<ResourceDialogFactory> classes;
  return classes;
}

}  // namespace resource_based_dialog

void RegisterResourceDialogClass(std::wstring_view className, ResourceDialogFactory factory) {
  resource_based_dialog::Classes().Register(className, std::move(factory));
}

std::unique_ptr<TUIResourceBasedDialog> CreateResourceDialog(std::wstring_view className) {
  const ResourceDialogFactory* factory = resource_based_dialog::Classes().Find(className);
  return factory ? (*factory)() : nullptr;
}

void ClearResourceDialogClasses() { resource_based_dialog::Classes().Clear(); }

}  // namespace cadrelle::widgets

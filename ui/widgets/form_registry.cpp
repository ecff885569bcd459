#include "ui/widgets/form_registry.h"

#include "ui/widgets/form.h"
#include "ui/widgets/named_factories.h"

namespace cadrelle::widgets {

namespace form_registry {

NamedFactories<FormFactory>& Classes() {
  static NamedFactories<FormFactory> classes;
  return classes;
}

}  // namespace form_registry

void RegisterFormClass(std::wstring_view className, FormFactory factory) {
  form_registry::Classes().Register(className, std::move(factory));
}

bool IsFormClassRegistered(std::wstring_view className) { return form_registry::Classes().Find(className) != nullptr; }

std::unique_ptr<Form> CreateFormByClassName(std::wstring_view className, HWND parentWindow) {
  const FormFactory* factory = form_registry::Classes().Find(className);
  return factory ? (*factory)(parentWindow) : nullptr;
}

void ClearFormClasses() { form_registry::Classes().Clear(); }

}  // namespace cadrelle::widgets

#include "ui/core/element/element_services.h"

#include <string>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

namespace {

UIElementServices Defaults() {
  UIElementServices s;
  s.findAgentAction = [](IBOMObject*) { return RefPtr<IBOMObject>(); };
  s.createDerived = DeriveCopy;
  s.findWindow = [](IBOMObject*, std::string_view) { return RefPtr<IUIElement>(); };
  s.openWindowAlias = [](IBOMObject*, std::string_view, std::string_view, IUIElement*, const std::string&) {
    return RefPtr<IUIElement>();
  };
  s.setWindowCaption = [](IUIElement*, const std::wstring&) {};
  s.bringWindowToFront = [](IUIElement*) {};
  return s;
}

UIElementServices& Services() {
  static UIElementServices services = Defaults();
  return services;
}

// The params a derived object inherits: all but "name" and those marked not inherited.
void CopyInheritedParams(IBOMObject* from, IBOMObject* to) {
  auto* node = dynamic_cast<TBOMObject*>(from);
  if (!node) return;
  const TParamsArray& params = node->Params();
  for (int i = 0; i < params.GetCount(); ++i) {
    const TBOMParam p = params[i];  // a copy: AddParam runs the target's hooks
    if ((p.Flags & (kParamBuiltIn | kParamNotInherited)) != 0) continue;
    to->AddParam(p.Name, p.Value, p.Flags);
  }
}

}  // namespace

UIElementServices& GetUIElementServices() { return Services(); }

void ResetUIElementServices() { Services() = Defaults(); }

RefPtr<IBOMObject> DeriveCopy(IBOMObject* source, std::string_view prefix) {
  if (!source) return nullptr;
  if (auto* proxy = dynamic_cast<IUISingleSourceProxy*>(source); proxy && proxy->IsSourceAttached())
    if (RefPtr<IUIElement> real = proxy->GetSource()) {
      RefPtr<IBOMObject> copy = CreateBOMObject(real->GetTypeName(),
                                                std::string(prefix) + source->GetName());
      if (!copy) return nullptr;
      real->ApplyTemplateTo(copy.get());
      CopyInheritedParams(source, copy.get());
      return copy;
    }
  return source->CreateDerived(prefix);
}

}  // namespace cadrelle

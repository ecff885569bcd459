#include "ui/core/element/element_services.h"

#include <string>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

namespace {

UIElementServices Defaults() {
  UIElementServices s;
  s.findAgentAction = [](IBOMObject*) { return RefPtr<IBOMObject>(); };
  s.createDerived = CopyAsDerived;
  return s;
}

UIElementServices& Services() {
  static UIElementServices services = Defaults();
  return services;
}

void CopyParams(IBOMObject* from, IBOMObject* to) {
  auto* node = dynamic_cast<TBOMObject*>(from);
  if (!node) return;
  const TParamsArray& params = node->Params();
  for (int i = 0; i < params.GetCount(); ++i) {
    const TBOMParam& p = params[i];
    if ((p.Flags & (kParamBuiltIn | kParamNotInherited)) != 0) continue;
    to->AddParam(p.Name, p.Value, p.Flags);
  }
}

RefPtr<IBOMObject> CopyNamed(IBOMObject* source, const std::string& name);

void CopyBody(IBOMObject* from, IBOMObject* to) {
  CopyParams(from, to);
  auto* target = dynamic_cast<TBOMObject*>(to);
  if (!target) return;
  if (!from->IsChildrenEmpty()) {
    RefPtr<IBOMCollection> children = from->GetChildren();
    for (int i = 0; i < children->Count(); ++i) {
      RefPtr<IBOMObject> child = children->GetItemI(i);
      if (!child) continue;
      if (RefPtr<IBOMObject> own = target->GetChildren()->GetItemByName(child->GetName())) {
        CopyBody(child.get(), own.get());
        continue;
      }
      if (RefPtr<IBOMObject> copy = CopyNamed(child.get(), child->GetName()))
        target->GetChildren()->Add(copy);
    }
  }
  if (!from->IsContentEmpty()) {
    RefPtr<IBOMCollection> content = from->GetContent();
    for (int i = 0; i < content->Count(); ++i)
      if (RefPtr<IBOMObject> item = content->GetItemI(i))
        if (RefPtr<IBOMObject> copy = CopyNamed(item.get(), item->GetName()))
          target->GetContent()->Add(copy);
  }
}

RefPtr<IBOMObject> CopyNamed(IBOMObject* source, const std::string& name) {
  RefPtr<IBOMObject> copy = CreateBOMObject(source->GetTypeName(), name);
  if (copy) CopyBody(source, copy.get());
  return copy;
}

}  // namespace

UIElementServices& GetUIElementServices() { return Services(); }

void ResetUIElementServices() { Services() = Defaults(); }

RefPtr<IBOMObject> CopyAsDerived(IBOMObject* source, std::string_view prefix) {
  if (!source) return nullptr;
  const std::string name = std::string(prefix) + source->GetName();
  // A stand-in (an edit shadow) holds only what it changed: its source makes the copy, and the
  // stand-in's own params go on top.
  if (auto* proxy = dynamic_cast<IUISingleSourceProxy*>(source); proxy && proxy->IsSourceAttached())
    if (RefPtr<IUIElement> real = proxy->GetSource()) {
      RefPtr<IBOMObject> copy = CopyNamed(real.get(), name);
      if (copy) CopyParams(source, copy.get());
      return copy;
    }
  return CopyNamed(source, name);
}

}  // namespace cadrelle

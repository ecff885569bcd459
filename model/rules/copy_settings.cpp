#include "model/rules/copy_settings.h"

#include <string>

#include "foundation/objectmodel/object_names.h"
#include "model/rules/model_build.h"

namespace cadrelle {

namespace {

RefPtr<IBOMObject> ChildNamed(IBOMObject* node, std::string_view name) {
  RefPtr<IBOMCollection> children = node ? node->GetChildren() : nullptr;
  return children ? children->GetItemByName(name) : nullptr;
}

void DeleteListItem(IBOMObject* list, IBOMObject* item) {
#if defined(CADRELLE_MODEL_CONFIG)
  if (auto uiList = RefPtr<IBOMObject>(list).Query<IUIList>())
    if (auto element = RefPtr<IBOMObject>(item).Query<IUIElement>()) {
      uiList->DeleteItem(element.get());
      return;
    }
#endif
  if (auto node = RefPtr<IBOMObject>(list).Query<TBOMObject>()) node->RemoveContentItem(Value(item->GetName()));
}

void AddListItem(IBOMObject* list, RefPtr<IBOMObject> item) {
#if defined(CADRELLE_MODEL_CONFIG)
  if (auto uiList = RefPtr<IBOMObject>(list).Query<IUIList>())
    if (auto element = item.Query<IUIElement>()) {
      uiList->AddItem(element.get());
      return;
    }
#endif
  if (auto node = RefPtr<IBOMObject>(list).Query<TBOMObject>()) node->AddContentItem(item);
}

}  // namespace

void CopyObjectSettings(IBOMObject* source, IBOMObject* target) {
  if (!source || !target || source == target) return;
  const RefPtr<IBOMObject> keepSource(source), keepTarget(target);
  for (const std::string& name : source->GetParamNames(0, 0)) {
    if (SameNameNoCase(name, "name")) continue;  // items are matched by name; names stay
    const uint8_t flags = source->GetParamFlags(name);
    const bool targetHas = target->HasParam(name);
    if (!(flags & kParamPersistable) && targetHas) continue;
    Value value;
    source->FindParam(name, value);
    if (targetHas)
      target->SetParam(name, value);
    else
      target->AddParam(name, value, flags);
  }

  RefPtr<IBOMCollection> from = source->GetContent(), to = target->GetContent();
  if (from && to) {
    for (int i = to->Count() - 1; i >= 0; --i) {
      RefPtr<IBOMObject> item = to->GetItemI(i);
      if (!item) continue;
      if (RefPtr<IBOMObject> match = from->GetItemByName(item->GetName()))
        CopyObjectSettings(match.get(), item.get());
      else
        DeleteListItem(target, item.get());
    }
    for (int i = 0; i < from->Count(); ++i) {
      RefPtr<IBOMObject> item = from->GetItemI(i);
      if (!item || to->GetItemByName(item->GetName())) continue;
      if (RefPtr<IBOMObject> copy = item->CreateDerived("")) AddListItem(target, copy);
    }
  }

  if (RefPtr<IBOMCollection> children = source->GetChildren()) {
    for (int i = 0; i < children->Count(); ++i) {
      RefPtr<IBOMObject> child = children->GetItemI(i);
      if (!child) continue;
      if (RefPtr<IBOMObject> counterpart = ChildNamed(target, child->GetName()))
        CopyObjectSettings(child.get(), counterpart.get());
    }
  }
}

void CopyRuleSettings(IBOMObject* target, IBOMObject* source) {
  if (!target || !source) return;
  for (const char* part : {"actions", "triggers"}) {
    RefPtr<IBOMObject> from = ChildNamed(source, part), to = ChildNamed(target, part);
    if (from && to) CopyObjectSettings(from.get(), to.get());
  }
}

}  // namespace cadrelle

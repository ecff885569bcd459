#include "model/rules/copy_settings.h"

#include <string>
#include <vector>

#include "foundation/objectmodel/object_names.h"
#include "model/rules/model_build.h"

namespace cadrelle {

namespace {

// What a node holds is listed by the object behind the shadows of a window's edit: a shadow
// lists only what the edit changed, while it reads everything else through. Names come from
// there; values are read, and edits made, through the node itself.
RefPtr<IBOMObject> Listed(IBOMObject* node) {
  RefPtr<IBOMObject> behind(node);
#if defined(CADRELLE_MODEL_CONFIG)
  for (int depth = 0; depth < 16; ++depth) {
    const RefPtr<IUISingleSourceProxy> shadow = behind.Query<IUISingleSourceProxy>();
    const RefPtr<IUIElement> source = shadow && shadow->IsSourceAttached() ? shadow->GetSource() : nullptr;
    if (!source) break;
    behind = RefPtr<IBOMObject>(source.get());
  }
#endif
  return behind;
}

// The node's item of that name, made by a shadow on demand.
RefPtr<IBOMObject> ItemNamed(IBOMObject* node, const std::string& name) {
#if defined(CADRELLE_MODEL_CONFIG)
  if (auto list = RefPtr<IBOMObject>(node).Query<IUIList>())
    return list->IndexOfItem(name) >= 0 ? RefPtr<IBOMObject>(list->GetItem(Value(name)).get()) : nullptr;
#endif
  RefPtr<IBOMCollection> items = node->GetContent();
  return items ? items->GetItemByName(name) : nullptr;
}

// The node's child of that name, made by a shadow on demand.
RefPtr<IBOMObject> ChildNamed(IBOMObject* node, std::string_view name) {
  if (!node) return nullptr;
  RefPtr<IBOMCollection> children = Listed(node)->GetChildren();
  if (!children || !children->GetItemByName(name)) return nullptr;
  return node->FindByPath(name);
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

std::vector<std::string> ItemNames(IBOMObject* node) {
  std::vector<std::string> names;
  RefPtr<IBOMCollection> items = Listed(node)->GetContent();
  for (int i = 0; items && i < items->Count(); ++i)
    if (RefPtr<IBOMObject> item = items->GetItemI(i)) names.push_back(item->GetName());
  return names;
}

}  // namespace

void CopyObjectSettings(IBOMObject* source, IBOMObject* target) {
  if (!source || !target || source == target) return;
  const RefPtr<IBOMObject> keepSource(source), keepTarget(target);
  for (const std::string& name : Listed(source)->GetParamNames(0, 0)) {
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

  if (Listed(source)->GetContent() && Listed(target)->GetContent()) {
    const std::vector<std::string> from = ItemNames(source), to = ItemNames(target);
    for (auto name = to.rbegin(); name != to.rend(); ++name) {
      RefPtr<IBOMObject> item = ItemNamed(target, *name);
      if (!item) continue;
      if (RefPtr<IBOMObject> match = ItemNamed(source, *name))
        CopyObjectSettings(match.get(), item.get());
      else
        DeleteListItem(target, item.get());
    }
    for (const std::string& name : from) {
      RefPtr<IBOMObject> item = ItemNamed(source, name);
      if (!item || ItemNamed(target, name)) continue;
      if (RefPtr<IBOMObject> copy = item->CreateDerived("")) AddListItem(target, copy);
    }
  }

  if (RefPtr<IBOMCollection> children = Listed(source)->GetChildren()) {
    for (int i = 0; i < children->Count(); ++i) {
      RefPtr<IBOMObject> listed = children->GetItemI(i);
      if (!listed) continue;
      RefPtr<IBOMObject> child = source->FindByPath(listed->GetName());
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

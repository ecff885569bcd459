#include "model/rules/edited_node.h"

#if defined(CADRELLE_MODEL_CONFIG)

namespace cadrelle {

RefPtr<IBOMObject> EditedNode(IUIElement& node, IUIElement* sender) {
  RefPtr<IUIElement> step(sender);
  for (int depth = 0; step && step.get() != &node && depth < 16; ++depth) {
    const RefPtr<IUISingleSourceProxy> shadow = step.Query<IUISingleSourceProxy>();
    if (!shadow) break;
    step = shadow->GetSource();
    if (step.get() == &node) return RefPtr<IBOMObject>(sender);
  }
  return RefPtr<IBOMObject>(&node);
}

RefPtr<IUIList> EditedList(IUIElement& list, IUIElement* sender) {
  const RefPtr<IBOMObject> from(sender);
  for (const RefPtr<IBOMObject>& candidate : {from, from ? from->FindByPath("..") : nullptr}) {
    const RefPtr<IUIElement> element = candidate ? candidate.Query<IUIElement>() : nullptr;
    if (!element || element.get() == &list || EditedNode(list, element.get()) != candidate) continue;
    if (RefPtr<IUIList> edit = element.Query<IUIList>()) return edit;
  }
  return nullptr;
}

}  // namespace cadrelle

#endif

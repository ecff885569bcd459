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

}  // namespace cadrelle

#endif

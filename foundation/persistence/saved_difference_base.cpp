#include "foundation/persistence/saved_difference_base.h"

#include <vector>

namespace cadrelle {

namespace {

// The template a node written whole is compared with (Save: the stored one first).
RefPtr<IBOMObject> OwnTemplate(TBOMObject& node) {
  if (RefPtr<IBOMObject> stored = node.GetStoredTemplate()) return stored;
  return node.GetStructureTemplate();
}

// The owner's item of that name in the base, on the side (content or children) where the
// owner holds the node, as the difference writer pairs them.
RefPtr<IBOMObject> BaseItem(IBOMObject& base, IBOMObject& owner, IBOMObject& node) {
  const bool content = !owner.IsContentEmpty() && owner.GetContent()->GetItemByName(node.GetName()).get() == &node;
  if (content) return base.IsContentEmpty() ? nullptr : base.GetContent()->GetItemByName(node.GetName());
  return base.IsChildrenEmpty() ? nullptr : base.GetChildren()->GetItemByName(node.GetName());
}

}  // namespace

RefPtr<IBOMObject> SavedDifferenceBase(IBOMObject& node) {
  // The chain from this node up to the topmost owner that is a node.
  std::vector<RefPtr<IBOMObject>> chain;
  for (RefPtr<IBOMObject> step(&node); step && InterfaceCast<TBOMObject>(step.get()) && chain.size() < 64;) {
    chain.push_back(step);
    RefPtr<IBOMObjectOwner> owner = InterfaceCast<TBOMObject>(step.get())->GetOwner();
    step = owner ? owner.Query<IBOMObject>() : nullptr;
  }
  if (chain.empty()) return nullptr;
  RefPtr<IBOMObject> base = OwnTemplate(*InterfaceCast<TBOMObject>(chain.back().get()));
  for (std::size_t i = chain.size() - 1; i > 0; --i) {
    IBOMObject& item = *chain[i - 1];
    RefPtr<IBOMObject> inherited = base ? BaseItem(*base, *chain[i], item) : nullptr;
    base = inherited ? inherited : OwnTemplate(*InterfaceCast<TBOMObject>(&item));
  }
  return base;
}

bool BaseHasContentItem(IBOMObject& list, std::string_view name) {
  RefPtr<IBOMObject> base = SavedDifferenceBase(list);
  return base && !base->IsContentEmpty() && base->GetContent()->GetItemByName(name);
}

}  // namespace cadrelle

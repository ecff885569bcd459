#pragma once
// A reference to a node that does not keep it alive. Dataflows bind to their own control (an
// ancestor) and to elements anywhere in the tree; counted references there would make cycles
// that keep whole windows alive. The node's owner link (cleared when its last reference goes)
// serves as the weak cell; a node that offers no owner link is held counted instead.
#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class NodeLink {
 public:
  NodeLink() = default;
  explicit NodeLink(IBOMObject* node) { Set(node); }

  void Set(IBOMObject* node) {
    link_.reset();
    strong_.reset();
    raw_ = node;
    if (!node) return;
    if (auto* owner = dynamic_cast<IBOMObjectOwner*>(node)) {
      link_ = owner->GetOwnerLink();
      if (link_) return;
    }
    strong_ = RefPtr<IBOMObject>(node);
  }
  void Reset() { Set(nullptr); }

  // The node while it lives, else null.
  RefPtr<IBOMObject> Get() const {
    if (strong_) return strong_;
    if (!link_ || !link_->Target) return nullptr;
    return RefPtr<IBOMObject>(raw_);
  }
  // Identity, even after the node went (for "the same source" tests).
  IBOMObject* Raw() const noexcept { return raw_; }
  bool IsSet() const noexcept { return raw_ != nullptr; }

 private:
  IBOMObject* raw_ = nullptr;
  RefPtr<OwnerLink> link_;
  RefPtr<IBOMObject> strong_;
};

}  // namespace cadrelle

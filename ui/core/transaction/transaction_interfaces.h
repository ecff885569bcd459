#pragma once
// An edit transaction: a shadow of an element that keeps its own copies of the params the user
// changes and a log of list changes, and writes them into the source on Commit. Detaching the
// source (IUISingleSourceProxy::DetachSource) drops every pending change.
// See docs/undo-and-transactions.md.
#include <string_view>

#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class IUITransaction : public virtual IUISingleSourceProxy {
 public:
  static constexpr std::string_view kIID = "{2FBF64DC-3DA9-4E3E-9EA3-F62B806EE495}";
  virtual void Commit() = 0;
};

// Detaches the object from its source when it is an edit transaction that is attached: undo
// steps call it for the shadows they kept alive once they no longer need them.
inline void DetachIfTransaction(IUnknownLike* object) {
  if (auto* transaction = dynamic_cast<IUITransaction*>(object))
    if (transaction->IsSourceAttached()) transaction->DetachSource();
}

}  // namespace cadrelle

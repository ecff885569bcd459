#pragma once
// The rule-text step by which an owner fills a list from "action" and "trigger" parameters:
// the value is a descriptor TYPENAME or TYPENAME{PARAMS}. When the list already holds an item
// named as the "name" pair of PARAMS, that item takes the new pairs (ParseParams) and keeps
// every setting the new text does not name; otherwise a new item of the registered type is
// created with PARAMS and added. A type that is not registered, or whose object lacks the
// list's interface, adds nothing.
#include <string>
#include <string_view>

#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/item_registry.h"
#include "support/text/brace_lists.h"

namespace cadrelle::hook {

// The "name" pair of a parameter text (the name compared without ASCII case); empty when
// absent.
std::string ItemNameOfParams(std::string_view params);

template <class I>
void AddOrExtendItem(IItemList<I>& list, std::string_view descriptor) {
  const DescriptorParts parts = SplitDescriptor(descriptor);
  if (RefPtr<I> existing = list.GetItems(ItemIndex(ItemNameOfParams(parts.params)))) {
    existing->ParseParams(parts.params);
    return;
  }
  list.Add(CreateObjectOfClassAs<I>(parts.params, parts.typeName));
}

}  // namespace cadrelle::hook

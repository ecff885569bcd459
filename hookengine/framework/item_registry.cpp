#include "hookengine/framework/item_registry.h"

namespace cadrelle::hook {

void RegisterItemClass(TAbstractClass cls, std::string_view typeName) {
  RegisterObjectClass(cls, typeName);
}

TAbstractClass FindItemClass(std::string_view typeName) { return FindObjectClass(typeName); }

RefPtr<TAbstractObject> CreateItemFromText(std::string_view descriptor) {
  return CreateObjectFromText(descriptor);
}

RefPtr<TAbstractObject> CreateObjectOfClass(std::string_view params, std::string_view typeName) {
  // Parameter texts come from published rules, another process's data: nesting is bounded
  // as for whole descriptors.
  if (BraceDepth(params) > kMaxDescriptorNesting - 1) return nullptr;
  TAbstractClass cls = FindItemClass(typeName);
  return cls ? CreateObject(cls, params) : nullptr;
}

}  // namespace cadrelle::hook

#pragma once
// Where the extension framework creates items from rule text: the process's class registry,
// with the names the library's units register at start-up. Nothing here raises for an
// unknown type name: the item is simply absent.
#include <string_view>

#include "support/objects/class_registry.h"

namespace cadrelle::hook {

// Throws EDuplicateClassName when the name (ASCII case ignored) is taken.
void RegisterItemClass(TAbstractClass cls, std::string_view typeName);
// The class registered under the name (ASCII case ignored), or nullptr.
TAbstractClass FindItemClass(std::string_view typeName);
// A new object from a descriptor TYPENAME or TYPENAME{PARAMS}; null for an unknown type.
RefPtr<TAbstractObject> CreateItemFromText(std::string_view descriptor);
// A new object of the registered class with the parameter text (PARAMS without braces);
// null for an unknown type.
RefPtr<TAbstractObject> CreateObjectOfClass(std::string_view params, std::string_view typeName);

// The same, taken as the interface the caller needs: an object without it counts as absent
// (and is released at once).
template <class I>
RefPtr<I> CreateItemFromTextAs(std::string_view descriptor) {
  return CreateItemFromText(descriptor).template Query<I>();
}
template <class I>
RefPtr<I> CreateObjectOfClassAs(std::string_view params, std::string_view typeName) {
  return CreateObjectOfClass(params, typeName).template Query<I>();
}

}  // namespace cadrelle::hook

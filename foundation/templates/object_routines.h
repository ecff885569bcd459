#pragma once
// Small routines by which the programs split and build object paths, find an owner that
// offers an interface and load a node from an XML text.
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// "/" and the rest for a path that starts with "/"; else the text before and after the first
// "/" (the rest empty when there is none).
void SplitObjectPath(std::string_view path, std::string& first, std::string& rest);
// The text before the first "/" (all of the path when none).
std::string FirstPathSegment(std::string_view path);
// The text after the last "/" (all of the path when none).
std::string LastPathSegment(std::string_view path);
// The names from below the ancestor down to the object, joined by "/"; empty when the object
// is null or is the ancestor. When the ancestor is not above the object, the path runs up to
// and includes the root's name.
std::string GetRelativeObjectPath(IBOMObject* ancestor, IBOMObject* object);

// Walks ".." from the object upwards (the object itself is not asked) and returns the first
// owner that offers I; null when the root has been passed.
template <class I>
RefPtr<I> FindOwnerSupporting(IBOMObject* object) {
  RefPtr<IBOMObject> current(object);
  while (current) {
    current = current->FindByPath("..");
    if (auto found = current.template Query<I>()) return found;
  }
  return nullptr;
}

// Parses the text (text XML or a binary XML image) and lets the object load itself from the
// root element. Errors are swallowed: the object keeps what loaded before the error.
void LoadBOMObjectFromText(IBOMObject* object, std::string_view text);

}  // namespace cadrelle

#include "foundation/templates/object_routines.h"

namespace cadrelle {

void SplitObjectPath(std::string_view path, std::string& first, std::string& rest) {
  if (!path.empty() && path.front() == '/') {
    first.assign(1, '/');  // not the literal: GCC 12's false -Wstringop-overflow (docs/build.md)
    rest = std::string(path.substr(1));
    return;
  }
  const std::size_t slash = path.find('/');
  first = std::string(path.substr(0, slash));
  rest = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string FirstPathSegment(std::string_view path) {
  return std::string(path.substr(0, path.find('/')));
}

std::string LastPathSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string GetRelativeObjectPath(IBOMObject* ancestor, IBOMObject* object) {
  if (!object || object == ancestor) return {};
  std::string path = object->GetName();
  for (RefPtr<IBOMObject> up = object->FindByPath(".."); up && up.get() != ancestor;
       up = up->FindByPath(".."))
    path = up->GetName() + "/" + path;
  return path;
}

void LoadBOMObjectFromText(IBOMObject* object, std::string_view text) {
  if (!object || text.empty()) return;
  try {
    auto persist = RefPtr<IBOMObject>(object).Query<IPersistObject>();
    if (!persist) return;
    if (RefPtr<IHierStorage> storage = OpenXMLTextStorage(text)) persist->Load(storage.get());
  } catch (...) {
    // What loaded before the error stays; callers rely on getting no error.
  }
}

}  // namespace cadrelle

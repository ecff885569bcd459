#include "support/objects/class_registry.h"

#include "support/text/crc32.h"

namespace cadrelle {
int BraceDepth(std::string_view text) noexcept {
  int depth = 0;
  int deepest = 0;
  for (const char c : text) {
    if (c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == '}' && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

DescriptorParts SplitDescriptor(std::string_view descriptor) noexcept {
  const std::size_t brace = descriptor.find('{');
  if (brace == std::string_view::npos) return {descriptor, {}};
  const std::size_t first = brace + 1;
  const std::size_t last = descriptor.size() - 1;  // the closing character, whatever it is
  return {descriptor.substr(0, brace),
          first < last ? descriptor.substr(first, last - first) : std::string_view()};
}

void TClassesRegistry::Register(TAbstractClass cls, std::string_view typeName) {
  const std::uint32_t key = Crc32OfTextNoCase(typeName);
  std::unique_lock guard(lock_);
  const auto [it, added] = classes_.try_emplace(key, TClassRecord{std::string(typeName), cls});
  if (!added)
    throw EDuplicateClassName("class name registered twice: " + std::string(typeName) +
                              " (registered as " + it->second.Name + ")");
}

TClassRecord TClassesRegistry::Record(std::string_view typeName) const {
  const std::uint32_t key = Crc32OfTextNoCase(typeName);
  std::shared_lock guard(lock_);
  const auto it = classes_.find(key);
  return it == classes_.end() ? TClassRecord{} : it->second;
}

TAbstractClass TClassesRegistry::Find(std::string_view typeName) const {
  return Record(typeName).ClassRef;
}

std::size_t TClassesRegistry::Count() const {
  std::shared_lock guard(lock_);
  return classes_.size();
}

RefPtr<TAbstractObject> TClassesRegistry::CreateFromText(std::string_view descriptor) const {
  if (BraceDepth(descriptor) > kMaxDescriptorNesting) return nullptr;
  const DescriptorParts parts = SplitDescriptor(descriptor);
  const TAbstractClass cls = Find(parts.typeName);
  if (!cls) return nullptr;
  return CreateObject(cls, parts.params);
}

TClassesRegistry& ClassesRegistry() {
  static TClassesRegistry registry;
  return registry;
}

void RegisterObjectClass(TAbstractClass cls, std::string_view typeName) {
  ClassesRegistry().Register(cls, typeName);
}

TAbstractClass FindObjectClass(std::string_view typeName) {
  return ClassesRegistry().Find(typeName);
}

RefPtr<TAbstractObject> CreateObjectFromText(std::string_view descriptor) {
  return ClassesRegistry().CreateFromText(descriptor);
}

}  // namespace cadrelle

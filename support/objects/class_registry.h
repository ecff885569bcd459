#pragma once
// The process-wide registry of type names: creates objects from descriptor texts. Names are
// held as keys of the keyed collections (CRC-32 of the ANSI name with a-z folded), so lookups
// ignore ASCII case and a name registered twice is an error. Libraries fill it from explicit
// Register...() functions at start-up; classes are never unregistered.
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/objects/abstract_object.h"

namespace cadrelle {

class EDuplicateClassName : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TClassRecord {
  std::string Name;  // as registered
  TAbstractClass ClassRef = nullptr;
};

// Nested descriptors are created by InitParam of their parent, so creation recurses once per
// level, and each level sits inside at least one more pair of braces. A descriptor whose braces
// nest deeper than this is refused like an unknown type name instead of exhausting the stack
// (checked on the text, so no per-thread state is needed inside hooked processes).
inline constexpr int kMaxDescriptorNesting = 128;
// The deepest nesting of braces in the text ("}" without an open "{" is plain text).
int BraceDepth(std::string_view text) noexcept;

class TClassesRegistry {
 public:
  // Throws EDuplicateClassName when the name (ignoring ASCII case) is taken.
  void Register(TAbstractClass cls, std::string_view typeName);
  // The registered class, or nullptr.
  TAbstractClass Find(std::string_view typeName) const;
  // The record of the name, or an empty record.
  TClassRecord Record(std::string_view typeName) const;
  // A new object of the descriptor's registered class with the descriptor's PARAMS; nullptr
  // when the type name is not registered or its braces nest deeper than kMaxDescriptorNesting.
  RefPtr<TAbstractObject> CreateFromText(std::string_view descriptor) const;
  std::size_t Count() const;

 private:
  mutable std::shared_mutex lock_;
  std::unordered_map<std::uint32_t, TClassRecord> classes_;
};

// The process's registry.
TClassesRegistry& ClassesRegistry();

void RegisterObjectClass(TAbstractClass cls, std::string_view typeName);
TAbstractClass FindObjectClass(std::string_view typeName);
RefPtr<TAbstractObject> CreateObjectFromText(std::string_view descriptor);

// The two halves of a descriptor: the type name (everything before the first "{", not
// trimmed) and PARAMS (after that "{", without the text's last character).
struct DescriptorParts {
  std::string_view typeName;
  std::string_view params;
};
DescriptorParts SplitDescriptor(std::string_view descriptor) noexcept;

}  // namespace cadrelle

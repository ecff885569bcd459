#pragma once
// Read-only views of the center's published mappings inside a hooked process: the service
// mapping (which rules are current) and the rules mapping of one publication, with the
// compiled caption patterns of that publication. The center replaces a publication as a
// whole under a new rules id; whoever matches with one holds a reference to its wrapper, so
// the view stays mapped while it is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hookengine/rules/rule_matching.h"
#include "support/objects/ref_ptr.h"
#include "support/publication/packed_rule_tree.h"
#include "support/publication/service_mapping.h"
#include "support/regex/pattern_cache.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {

class IMappingWrapper : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{46A088AF-294F-49CC-AC2B-1D0AA17ABDDA}";
  // Mapping and view both present (for a rules mapping: and its tree passed the check).
  virtual bool Valid() const noexcept = 0;
  // The view; for a rules mapping its first record (the view + 4).
  virtual const void* GetPointer() const noexcept = 0;
};

// Largest rules mapping a hooked process maps: a foreign size field must not make every
// process map gigabytes. Real publications take a few hundred bytes a rule.
inline constexpr std::size_t kMaxRulesMappingSize = 64u << 20;

class TMappingWrapper final : public RefCounted<IMappingWrapper> {
 public:
  // The named mapping, read-only, size bytes mapped.
  TMappingWrapper(const wchar_t* name, std::size_t size) noexcept;
  // The rules mapping of the id: its size field (at most kMaxRulesMappingSize) says how much
  // to map, and the tree must pass CheckPublishedTree, else the wrapper is not valid.
  explicit TMappingWrapper(std::uint32_t rulesId) noexcept;
  TMappingWrapper(const TMappingWrapper&) = delete;
  TMappingWrapper& operator=(const TMappingWrapper&) = delete;

  bool Valid() const noexcept override;
  const void* GetPointer() const noexcept override;
  // The rules id; 0 for a mapping opened by name.
  std::uint32_t Id() const noexcept { return id_; }
  // Bytes that can be read from the start of the view: what was mapped, clamped to the
  // committed region the system reports for it.
  std::size_t Size() const noexcept { return size_; }

  // Rules mapping only (else nullopt / unused): the tree and the publication's patterns.
  const std::optional<PackedTreeView>& Tree() const noexcept { return tree_; }
  RegexPatternCache& Regexes() noexcept { return regexes_; }

 private:
  bool Map(std::size_t size) noexcept;

  std::uint32_t id_ = 0;
  win::Handle mapping_;
  win::MappedView view_;
  std::size_t size_ = 0;
  std::optional<PackedTreeView> tree_;
  RegexPatternCache regexes_;
};

// The service mapping's values; nullopt when it does not exist or cannot be mapped.
std::optional<ServiceMappingValues> ReadServiceMapping() noexcept;

// MatchWindowRules with a rules mapping (no rule when it is not valid) and this process's
// host (explorer.exe or not).
std::string MatchWindowRules(const TWindowInfo& info, TMappingWrapper& rules, TRuleInfo& ruleInfo) noexcept;
std::string GetRulesSkin(const TMappingWrapper& rules) noexcept;

}  // namespace cadrelle::hook

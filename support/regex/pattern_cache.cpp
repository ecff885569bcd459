#include "support/regex/pattern_cache.h"

#include "support/regex/pcre_library.h"

namespace cadrelle {

RegexPatternCache::~RegexPatternCache() { Clear(); }

void RegexPatternCache::SetPublication(std::uint32_t rulesId) noexcept {
  PcreLockScope lock;
  if (rulesId == publication_) return;
  patterns_.clear();
  publication_ = rulesId;
}

const IRegexPtr& RegexPatternCache::Lookup(std::string_view pattern, std::uint32_t generation) {
  if (generation != generation_) {
    patterns_.clear();
    generation_ = generation;
  }
  auto it = patterns_.find(pattern);
  if (it == patterns_.end()) {
    if (patterns_.size() >= kMaxPatterns) patterns_.clear();
    IRegexPtr regex;
    try {
      regex = NewRegex(pattern);
    } catch (const ERegexException&) {
      regex = nullptr;  // remembered: it will not compile next time either
    }
    it = patterns_.emplace(std::string(pattern), std::move(regex)).first;
  }
  return it->second;
}

bool RegexPatternCache::Matches(std::string_view pattern, std::string_view subject) noexcept {
  // One lock for the whole question: every match of every window comes through here.
  PcreLockScope lock;
  try {
    std::uint32_t generation = 0;
    if (!PcreAvailableWhileLocked(generation)) return false;
    const IRegexPtr& regex = Lookup(pattern, generation);
    return regex && regex->IsMatch(subject);
  } catch (...) {
    return false;
  }
}

bool RegexPatternCache::Compiles(std::string_view pattern) noexcept {
  PcreLockScope lock;
  try {
    std::uint32_t generation = 0;
    return PcreAvailableWhileLocked(generation) && Lookup(pattern, generation) != nullptr;
  } catch (...) {
    return false;
  }
}

void RegexPatternCache::Clear() noexcept {
  PcreLockScope lock;
  patterns_.clear();
}

std::size_t RegexPatternCache::Size() const noexcept {
  PcreLockScope lock;
  return patterns_.size();
}

}  // namespace cadrelle

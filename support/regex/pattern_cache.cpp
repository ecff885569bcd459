#include "support/regex/pattern_cache.h"

#include <cstring>

#include "support/regex/pcre_library.h"

namespace cadrelle {

namespace {

// Text equality a word at a time: the C runtime's memcmp compares byte by byte under Wine,
// which on the rule matcher's path costs a fifth of what a cache hit adds to the match.
bool SameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= a.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, sizeof x);
    std::memcpy(&y, b.data() + i, sizeof y);
    if (x != y) return false;
  }
  for (; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

RegexPatternCache::~RegexPatternCache() { Clear(); }

void RegexPatternCache::SetPublication(std::uint32_t rulesId) noexcept {
  PcreLockScope lock;
  if (rulesId == publication_) return;
  Forget();
  publication_ = rulesId;
}

void RegexPatternCache::Forget() noexcept {
  index_.clear();
  entries_.clear();
  next_ = 0;
}

const IRegexPtr& RegexPatternCache::Lookup(std::string_view pattern, std::uint32_t generation) {
  if (generation != generation_) {
    Forget();
    generation_ = generation;
  }
  if (next_ < entries_.size() && SameText(entries_[next_].pattern, pattern)) return entries_[next_++].regex;
  if (const auto it = index_.find(pattern); it != index_.end()) {
    next_ = it->second + 1;
    return entries_[it->second].regex;
  }
  if (entries_.size() >= kMaxPatterns) Forget();
  IRegexPtr regex;
  try {
    regex = NewRegex(pattern);
  } catch (const ERegexException&) {
    regex = nullptr;  // remembered: it will not compile next time either
  }
  Entry& entry = entries_.emplace_back(Entry{std::string(pattern), std::move(regex)});
  try {
    index_.emplace(entry.pattern, entries_.size() - 1);
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  next_ = entries_.size();
  return entry.regex;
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
  Forget();
}

std::size_t RegexPatternCache::Size() const noexcept {
  PcreLockScope lock;
  return entries_.size();
}

}  // namespace cadrelle

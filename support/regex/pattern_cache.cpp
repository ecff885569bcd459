#include "support/regex/pattern_cache.h"

#include "support/regex/anchored_first_bytes.h"

#include "support/regex/pcre_library.h"
#include "support/regex/regex_impl.h"
#include "support/text/byte_search.h"

namespace cadrelle {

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

const RegexPatternCache::Entry& RegexPatternCache::Lookup(std::string_view pattern, std::uint32_t generation) {
  if (generation != generation_) {
    Forget();
    generation_ = generation;
  }
  if (next_ < entries_.size() && SameBytes(entries_[next_].pattern, pattern)) return entries_[next_++];
  if (const auto it = index_.find(pattern); it != index_.end()) {
    next_ = it->second + 1;
    return entries_[it->second];
  }
  if (entries_.size() >= kMaxPatterns) Forget();
  std::shared_ptr<const TRegex> regex;
  std::optional<AnchoredFirstBytes> firstBytes;
  try {
    // NewRegex's pattern (no options, locale "C"), as the class that searches under a lock
    // held already.
    regex = std::static_pointer_cast<const TRegex>(NewRegex(pattern));
  } catch (const ERegexException&) {
    regex = nullptr;  // remembered: it will not compile next time either
  }
  if (regex) {
    try {
      firstBytes = AnchoredFirstBytes::Of(pattern, *regex);
    } catch (const ERegexException&) {
      firstBytes.reset();  // every caption goes to the search
    }
  }
  Entry& entry = entries_.emplace_back(Entry{std::string(pattern), std::move(regex), firstBytes});
  try {
    index_.emplace(entry.pattern, entries_.size() - 1);
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  next_ = entries_.size();
  return entry;
}

RegexPatternCache::Session::Session(RegexPatternCache& cache) noexcept
    : cache_(cache), available_(PcreAvailableWhileLocked(generation_)) {}

bool RegexPatternCache::Session::Matches(std::string_view pattern, std::string_view subject) noexcept {
  if (!available_) return false;
  try {
    const Entry& entry = cache_.Lookup(pattern, generation_);
    if (!entry.regex || (entry.firstBytes && !entry.firstBytes->MayStart(subject))) return false;
    return entry.regex->IsMatchWhileLocked(subject);
  } catch (...) {
    return false;
  }
}

bool RegexPatternCache::Matches(std::string_view pattern, std::string_view subject) noexcept {
  return Session(*this).Matches(pattern, subject);
}

bool RegexPatternCache::Compiles(std::string_view pattern) noexcept {
  PcreLockScope lock;
  try {
    std::uint32_t generation = 0;
    return PcreAvailableWhileLocked(generation) && Lookup(pattern, generation).regex != nullptr;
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

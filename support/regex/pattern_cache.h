#pragma once
// Compiled caption patterns of one rules publication. The rule matcher asks whether a caption
// matches a rule's pattern for every window it sees; compiling each pattern once per
// publication instead of on every call keeps that cheap. Patterns that do not compile are
// remembered too, as "never matches".
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/regex/anchored_first_bytes.h"
#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"

namespace cadrelle {

class TRegex;

class RegexPatternCache {
 public:
  RegexPatternCache() = default;
  RegexPatternCache(const RegexPatternCache&) = delete;
  RegexPatternCache& operator=(const RegexPatternCache&) = delete;
  ~RegexPatternCache();

  // Forgets every pattern when rulesId is not the publication the cache holds.
  void SetPublication(std::uint32_t rulesId) noexcept;
  // True when the library is available and the pattern compiles and matches the subject.
  // Every failure (no library, a pattern that does not compile, a search that hits the
  // match or recursion limit) is "no match"; nothing is thrown. Runs under the library lock,
  // so the library cannot be unloaded meanwhile.
  bool Matches(std::string_view pattern, std::string_view subject) noexcept;
  // Questions asked under one entry of the library lock, for as long as it lives: the rule
  // matcher asks for every caption pattern of one window through one. Other threads of the
  // process wait for the library meanwhile, so it lives no longer than that one window.
  class Session {
   public:
    explicit Session(RegexPatternCache& cache) noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // As RegexPatternCache::Matches.
    bool Matches(std::string_view pattern, std::string_view subject) noexcept;

   private:
    PcreLockScope lock_;
    RegexPatternCache& cache_;
    std::uint32_t generation_ = 0;
    bool available_ = false;
  };

  // True when the library is available and the pattern compiles (compiled once, as above).
  bool Compiles(std::string_view pattern) noexcept;
  void Clear() noexcept;
  std::size_t Size() const noexcept;

 private:
  struct Entry {
    std::string pattern;
    std::shared_ptr<const TRegex> regex;  // null when the pattern does not compile
    // The bytes a match can start with, when the library vouches for them: most captions
    // are refused here without a search.
    std::optional<AnchoredFirstBytes> firstBytes;
  };
  // Bounds the cache if a caller passes patterns that are not from the rules.
  static constexpr std::size_t kMaxPatterns = 4096;

  // The cached pattern, compiled on first use; its regex is null when it does not compile.
  // Called under the library lock with the library of that generation available; may throw.
  const Entry& Lookup(std::string_view pattern, std::uint32_t generation);
  void Forget() noexcept;

  std::uint32_t publication_ = 0;
  std::uint32_t generation_ = 0;
  // In order of first use; a deque, so that the index's views of the texts stay valid.
  std::deque<Entry> entries_;
  std::unordered_map<std::string_view, std::size_t> index_;
  // The entry after the last one asked for: the rule matcher asks for the patterns in rule
  // order, window after window, so the next question is nearly always this one, and a text
  // comparison answers it without hashing the pattern.
  std::size_t next_ = 0;
};

}  // namespace cadrelle

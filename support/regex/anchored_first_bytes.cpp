#include "support/regex/anchored_first_bytes.h"

#include "support/regex/regex.h"
#include "support/regex/regex_impl.h"

namespace cadrelle {
namespace {

// Calls of the whole pattern from inside itself: in the pattern without its "^" they would call
// a pattern that is no longer the same. Such patterns get no set; a few more refused is cheap.
constexpr std::string_view kWholePatternCalls[] = {"(?R", "(?0", "(?+0", "(?-0", "\\g<0", "\\g'0",
                                                   "\\g<+0", "\\g'+0", "\\g<-0", "\\g'-0"};

bool CallsItself(std::string_view pattern) {
  for (std::string_view call : kWholePatternCalls)
    if (pattern.find(call) != std::string_view::npos) return true;
  return false;
}

char OtherAsciiCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

std::optional<AnchoredFirstBytes> AnchoredFirstBytes::Of(std::string_view pattern, const TRegex& compiled) {
  // The library says every match starts where the search starts (the rule matcher searches
  // from the caption's start only); the leading "^" is what anchors it, so the rest of the
  // pattern is what must match from the caption's first byte on.
  if (!pattern.starts_with('^') || !compiled.GetOptions().Contains(TRegCompileOption::rcoAnchored)) return std::nullopt;
  const std::string_view rest = pattern.substr(1);
  // A leading "(*...)" of the rest would be read as a setting of the whole pattern (UTF-8, the
  // newline convention) where behind the "^" it was not.
  if (rest.starts_with("(*") || CallsItself(pattern)) return std::nullopt;
  IRegexPtr unanchored;
  try {
    unanchored = NewRegex(rest);
  } catch (const ERegexException&) {
    return std::nullopt;
  }
  AnchoredFirstBytes set;
  const std::int32_t first = unanchored->GetFirstChar();
  if (first > 0 && first < 0x80) {
    // The library does not say whether its first character was asked for without case
    // ("(?i)"): both cases may start a match. Its "C" tables know no other case pairs.
    for (const char c : {static_cast<char>(first), OtherAsciiCase(static_cast<char>(first))}) {
      const auto byte = static_cast<unsigned char>(c);
      set.bits_[byte / 8] |= static_cast<std::uint8_t>(1u << (byte % 8));
    }
    return set;
  }
  // No single first character: the study's table of the bytes a match may start with, when
  // every match starts with one (the library makes none for a pattern that can match nothing).
  if (first >= 0) return std::nullopt;
  const unsigned char* table = unanchored->GetFirstTable();
  if (!table) return std::nullopt;
  for (std::size_t i = 0; i < set.bits_.size(); ++i) set.bits_[i] = table[i];
  return set;
}

}  // namespace cadrelle

#pragma once
// What the rule model adds to the shared window record and text tests: regular expressions
// through one cache of compiled patterns for the model, and the descriptor form of the record.
#include <string>
#include <string_view>

#include "support/windows/window_info.h"
#include "support/windows/window_matching.h"

namespace cadrelle {

class RegexPatternCache;

// The model's compiled patterns (main thread; the cache locks itself). Each pattern is compiled
// once; patterns that do not compile are remembered as such.
RegexPatternCache& ModelRegexCache();

// The pattern (no options, locale "C") matches somewhere in the text. A pattern that does not
// compile, a missing library and every other error give false.
bool RegexMatch(std::string_view pattern, std::string_view text);
// The pattern compiles with the library that is there.
bool RegexCompiles(std::string_view pattern);
// CaptionMatches of the shared tests with the model's cache.
bool CaptionMatches(const TWindowInfo& info, std::string_view pattern, int mode);

// "\wnd=" + the handle's four bytes in memory order as 8 upper-case hex digits, then
// "\window_file_name=", "\window_class_name=" and "\window_caption=" with the texts' bytes as
// hex digits.
std::string WindowInfoToParamText(const TWindowInfo& info);

}  // namespace cadrelle

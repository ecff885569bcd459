#pragma once
// Text and list helpers of the programs. ANSI texts are std::string (system code page),
// wide texts std::wstring.
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/text/hex_text.h"  // HexToWideBytes
#include "support/text/string_lists.h"

namespace cadrelle {

// For each pair in order: name, delimiter, value; the separator between pairs only.
template <class S>
S JoinNameValueList(const BasicTwoArray<S>& pairs, const S& separator, const S& delimiter) {
  S result;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) result += separator;
    result += pairs[i].name;
    result += delimiter;
    result += pairs[i].value;
  }
  return result;
}

// Number of characters whose code is in the set (codes above 255 never are).
using CharSet = std::bitset<256>;
std::size_t CountCharsInSet(const CharSet& set, std::string_view text);
std::size_t CountCharsInSet(const CharSet& set, std::wstring_view text);


// A list of the given texts in order, and appending to one.
std::vector<std::string> OpenArrayToStrings(std::initializer_list<std::string_view> items);
void AppendString(std::vector<std::wstring>& list, std::wstring_view text);
void AppendAnsiString(std::vector<std::string>& list, std::string_view text);

// `count` random bytes as two upper-case hex digits each.
std::string RandomHexBytes(std::size_t count);
// Five groups of 8, 4, 4, 4 and 12 upper-case hex digits joined by "-" (no braces).
std::string NewRandomHexId();

// " " -> "%20", then CR -> "%0D", LF -> "%0A", "&" -> "%26"; nothing else is escaped.
std::string EscapeUrlText(std::string_view text);
// Percent-escapes every byte but letters, digits, "-._~" and those of `keep` (upper-case hex).
std::string EscapeQueryValue(std::string_view text, std::string_view keep = {});

// Position of the first equal text (exact, or without regard to case); -1 when none.
int IndexOfString(const std::vector<std::string>& list, std::string_view text, bool caseSensitive);
int IndexOfString(const std::vector<std::wstring>& list, std::wstring_view text, bool caseSensitive);

}  // namespace cadrelle

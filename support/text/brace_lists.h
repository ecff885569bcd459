#pragma once
// Lists whose items are separated by a one-character delimiter, where a value wrapped in
// braces may itself hold delimiters: backslash descriptors, ";" lists, ":" lists. Every
// routine exists for ANSI (char) and wide (wchar_t) texts. Positions are 0-based.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/text/string_lists.h"

namespace cadrelle {

// Position of the "}" that closes the "{" at start, counting nesting; npos when the text ends
// first, when start lies past the end or when no "{" stands at start. Iterative: any depth.
std::size_t FindClosingBrace(std::string_view text, std::size_t start) noexcept;
std::size_t FindClosingBrace(std::wstring_view text, std::size_t start) noexcept;

// Splits the text (trimmed of characters at or below the space at both ends) at the delimiter.
// A "{" group standing before the next delimiter protects the delimiters inside it (only the
// first group before a cut; an unbalanced "{" protects nothing). Parts are not trimmed; empty
// parts are kept only when keepEmpty is set. The result is the number of parts; parts is
// replaced only when at least one part was found, else left untouched.
int SplitOutsideBraces(std::string_view text, TOneArrayOfAnsiString& parts, char delimiter,
                       bool keepEmpty);
int SplitOutsideBraces(std::wstring_view text, TOneArrayOfString& parts, wchar_t delimiter,
                       bool keepEmpty);

// SplitOutsideBraces without empty parts, then each part that holds the separator becomes a
// row: the name before the first separator (trailing blanks and controls removed), the value
// after it (leading ones removed, then one pair of outer braces). Parts without the
// separator are dropped. rows is always replaced; the result is the number of rows.
int SplitNameValueList(std::string_view text, TTwoArrayOfAnsiString& rows, char delimiter,
                       char separator);
int SplitNameValueList(std::wstring_view text, TTwoArrayOfString& rows, wchar_t delimiter,
                       wchar_t separator);

// The value of the first row whose name equals name, ASCII letters compared without case;
// value is untouched when there is none.
bool FindPairValue(const TTwoArrayOfAnsiString& rows, std::string_view name, std::string& value);
bool FindPairValue(const TTwoArrayOfString& rows, std::wstring_view name, std::wstring& value);

// SplitNameValueList, then FindPairValue; false and an empty value when the name is absent.
bool GetListValue(std::string_view text, std::string_view name, char delimiter, char separator,
                  std::string& value);
bool GetListValue(std::wstring_view text, std::wstring_view name, wchar_t delimiter,
                  wchar_t separator, std::wstring& value);

// The text without its first and last character when it begins with "{" and ends with "}".
std::string RemoveOuterBraces(std::string_view text);
std::wstring RemoveOuterBraces(std::wstring_view text);

// How a value is written into a backslash descriptor so that SplitNameValueList gives it back
// unchanged: as it is when it holds none of "\", "=", "{", "}" and no blank or control
// character at either end, else inside one pair of braces. nullopt when its braces do not
// balance: no pair of braces can carry it.
std::optional<std::string> DescriptorValueText(std::string_view value);

// Text compare with only the ASCII letters folded (as every name lookup of these lists).
bool SameTextAscii(std::string_view a, std::string_view b) noexcept;
bool SameTextAscii(std::wstring_view a, std::wstring_view b) noexcept;

}  // namespace cadrelle

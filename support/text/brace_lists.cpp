#include "support/text/brace_lists.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace cadrelle {
namespace {

template <class C>
constexpr bool IsBlank(C c) noexcept {
  // Characters at or below the space; ANSI bytes compare unsigned (0x80-0xFF are text).
  using U = std::make_unsigned_t<C>;
  return static_cast<U>(c) <= 0x20;
}

template <class C>
std::basic_string_view<C> TrimLeft(std::basic_string_view<C> s) noexcept {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

template <class C>
std::basic_string_view<C> TrimRight(std::basic_string_view<C> s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

template <class C>
constexpr C FoldAscii(C c) noexcept {
  return (c >= C('a') && c <= C('z')) ? static_cast<C>(c - 0x20) : c;
}

template <class C>
bool SameText(std::basic_string_view<C> a, std::basic_string_view<C> b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

template <class C>
std::size_t ClosingBrace(std::basic_string_view<C> text, std::size_t start) noexcept {
  if (start >= text.size() || text[start] != C('{')) return std::basic_string_view<C>::npos;
  std::size_t depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == C('{')) {
      ++depth;
    } else if (text[i] == C('}')) {
      if (--depth == 0) return i;
    }
  }
  return std::basic_string_view<C>::npos;
}

// The closing brace of every "{" of a text, found in one pass: a "}" closes the innermost open
// "{", and a "}" with none open is plain text. This gives each "{" the same partner as
// counting nesting from it, without rescanning the text for every part.
template <class C>
std::vector<std::size_t> MatchBraces(std::basic_string_view<C> text) {
  std::vector<std::size_t> match(text.size(), std::basic_string_view<C>::npos);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == C('{')) {
      open.push_back(i);
    } else if (text[i] == C('}') && !open.empty()) {
      match[open.back()] = i;
      open.pop_back();
    }
  }
  return match;
}

template <class C>
int Split(std::basic_string_view<C> text, BasicOneArray<std::basic_string<C>>& out, C delimiter,
          bool keepEmpty) {
  constexpr std::size_t npos = std::basic_string_view<C>::npos;
  const std::basic_string_view<C> all = TrimRight(TrimLeft(text));
  std::vector<std::size_t> match;  // built when the first brace group needs skipping
  BasicOneArray<std::basic_string<C>> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t cut = all.find(delimiter, start);
    if (cut != npos) {
      const std::size_t brace = all.substr(start, cut - start).find(C('{'));
      if (brace != npos) {
        if (match.empty()) match = MatchBraces(all);
        const std::size_t close = match[start + brace];
        if (close != npos) cut = all.find(delimiter, close + 1);
      }
    }
    const std::size_t end = cut == npos ? all.size() : cut;
    if (end > start || keepEmpty) parts.emplace_back(all.substr(start, end - start));
    if (cut == npos) break;
    start = cut + 1;
  }
  const int count = static_cast<int>(parts.size());
  if (count > 0) out = std::move(parts);
  return count;
}

template <class C>
int SplitRows(std::basic_string_view<C> text, BasicTwoArray<std::basic_string<C>>& rows,
              C delimiter, C separator) {
  rows.clear();
  BasicOneArray<std::basic_string<C>> parts;
  Split(text, parts, delimiter, false);
  for (const auto& partText : parts) {
    const std::basic_string_view<C> part(partText);
    const std::size_t sep = part.find(separator);
    if (sep == std::basic_string_view<C>::npos) continue;
    const std::basic_string_view<C> name = TrimRight(part.substr(0, sep));
    std::basic_string_view<C> value = TrimLeft(part.substr(sep + 1));
    if (value.size() >= 2 && value.front() == C('{') && value.back() == C('}'))
      value = value.substr(1, value.size() - 2);
    rows.push_back({std::basic_string<C>(name), std::basic_string<C>(value)});
  }
  return static_cast<int>(rows.size());
}

template <class C>
bool FindValue(const BasicTwoArray<std::basic_string<C>>& rows, std::basic_string_view<C> name,
               std::basic_string<C>& value) {
  for (const auto& row : rows) {
    if (SameText(std::basic_string_view<C>(row.name), name)) {
      value = row.value;
      return true;
    }
  }
  return false;
}

template <class C>
bool ListValue(std::basic_string_view<C> text, std::basic_string_view<C> name, C delimiter,
               C separator, std::basic_string<C>& value) {
  value.clear();
  BasicTwoArray<std::basic_string<C>> rows;
  SplitRows(text, rows, delimiter, separator);
  return FindValue(rows, name, value);
}

template <class C>
std::basic_string<C> WithoutOuterBraces(std::basic_string_view<C> text) {
  if (text.size() >= 2 && text.front() == C('{') && text.back() == C('}'))
    text = text.substr(1, text.size() - 2);
  return std::basic_string<C>(text);
}

}  // namespace

std::size_t FindClosingBrace(std::string_view text, std::size_t start) noexcept {
  return ClosingBrace(text, start);
}
std::size_t FindClosingBrace(std::wstring_view text, std::size_t start) noexcept {
  return ClosingBrace(text, start);
}

int SplitOutsideBraces(std::string_view text, TOneArrayOfAnsiString& parts, char delimiter,
                       bool keepEmpty) {
  return Split(text, parts, delimiter, keepEmpty);
}
int SplitOutsideBraces(std::wstring_view text, TOneArrayOfString& parts, wchar_t delimiter,
                       bool keepEmpty) {
  return Split(text, parts, delimiter, keepEmpty);
}

int SplitNameValueList(std::string_view text, TTwoArrayOfAnsiString& rows, char delimiter,
                       char separator) {
  return SplitRows(text, rows, delimiter, separator);
}
int SplitNameValueList(std::wstring_view text, TTwoArrayOfString& rows, wchar_t delimiter,
                       wchar_t separator) {
  return SplitRows(text, rows, delimiter, separator);
}

bool FindPairValue(const TTwoArrayOfAnsiString& rows, std::string_view name, std::string& value) {
  return FindValue(rows, name, value);
}
bool FindPairValue(const TTwoArrayOfString& rows, std::wstring_view name, std::wstring& value) {
  return FindValue(rows, name, value);
}

bool GetListValue(std::string_view text, std::string_view name, char delimiter, char separator,
                  std::string& value) {
  return ListValue(text, name, delimiter, separator, value);
}
bool GetListValue(std::wstring_view text, std::wstring_view name, wchar_t delimiter,
                  wchar_t separator, std::wstring& value) {
  return ListValue(text, name, delimiter, separator, value);
}

std::string RemoveOuterBraces(std::string_view text) { return WithoutOuterBraces(text); }
std::wstring RemoveOuterBraces(std::wstring_view text) { return WithoutOuterBraces(text); }

std::optional<std::string> DescriptorValueText(std::string_view value) {
  const bool cuts = value.find_first_of("\\={}") != std::string_view::npos;
  const bool trimmed = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (!cuts && !trimmed) return std::string(value);
  std::size_t depth = 0;
  for (char c : value) {
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return std::nullopt;
      --depth;
    }
  }
  if (depth != 0) return std::nullopt;
  std::string braced;
  braced.reserve(value.size() + 2);
  braced += '{';
  braced += value;
  braced += '}';
  return braced;
}

bool SameTextAscii(std::string_view a, std::string_view b) noexcept { return SameText(a, b); }
bool SameTextAscii(std::wstring_view a, std::wstring_view b) noexcept { return SameText(a, b); }

}  // namespace cadrelle

#include "support/windows/path_wildcard.h"

#include <cstddef>

#include "support/text/byte_search.h"

namespace cadrelle {

namespace {

constexpr std::string_view kEverything = "*.*";

std::string_view UpToNul(std::string_view text) {
  return text.substr(0, FindByte(text, '\0'));
}

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// One mask against the whole path. Backtracking to the last "*" only: a later "*" can take
// over whatever an earlier one would have matched, so no other choice needs revisiting and a
// crafted mask costs at most path × mask steps.
bool MaskMatches(std::string_view path, std::string_view mask) {
  std::size_t p = 0, m = 0;
  std::size_t starMask = std::string_view::npos, starPath = 0;
  while (p < path.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = ++m;
      starPath = p;
    } else if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(path[p]))) {
      ++m;
      ++p;
    } else if (starMask != std::string_view::npos) {
      m = starMask;
      p = ++starPath;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

std::optional<bool> AsciiPathWildcardMatch(std::string_view path, std::string_view masks) noexcept {
  path = UpToNul(path);
  masks = UpToNul(masks);
  if (!AllSevenBit(path) || !AllSevenBit(masks)) return std::nullopt;
  if (masks == kEverything) return true;
  std::size_t i = 0;
  while (i < masks.size()) {
    while (i < masks.size() && masks[i] == ' ') ++i;
    const std::size_t separator = FindByte(masks.substr(i), ';');
    const std::size_t end = separator == std::string_view::npos ? masks.size() : i + separator;
    if (MaskMatches(path, masks.substr(i, end - i))) return true;
    i = end < masks.size() ? end + 1 : end;
  }
  return false;
}

}  // namespace cadrelle

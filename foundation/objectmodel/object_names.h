#pragma once
// Names of params, children, content items and types are looked up without regard to case.
// Only ASCII letters fold, the same rule the keyed collections apply to their key hashes, so a
// name that one lookup finds the other finds too.
#include <string_view>

namespace cadrelle {

constexpr char FoldAsciiCase(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Lengths first, then the folded bytes.
constexpr bool SameNameNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
  return true;
}

}  // namespace cadrelle

#pragma once
// Byte searches a word at a time. The C runtime's memchr and memcmp (what std::string_view's
// find and == call) go byte by byte under Wine, and the hook library's rule matcher searches
// every caption, class and path against every criterion of every rule for each new window.
// Results are those of std::string_view: embedded NULs are bytes like any other.
#include <cstddef>
#include <string_view>

namespace cadrelle {

// a == b.
bool SameBytes(std::string_view a, std::string_view b) noexcept;
// text.find(part) != npos; true for an empty part.
bool ContainsBytes(std::string_view text, std::string_view part) noexcept;
// text.find(byte), or npos.
std::size_t FindByte(std::string_view text, char byte) noexcept;
// No byte above 127.
bool AllSevenBit(std::string_view text) noexcept;

}  // namespace cadrelle

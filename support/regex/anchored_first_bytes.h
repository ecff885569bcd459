#pragma once
// The bytes a match of an anchored caption pattern can begin with. The rule matcher asks every
// rule's pattern about every new window, and most captions fail a pattern like "^Report ..." at
// its first byte; answering that here saves the library's whole search set-up for the pattern.
// The set comes from the library itself (its first character, or its study's table of start
// bytes), never from reading the pattern's syntax.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cadrelle {

class TRegex;

class AnchoredFirstBytes {
 public:
  // The set for a pattern compiled as `compiled` (no options, locale "C"), or nullopt when the
  // library cannot vouch for one: the pattern is not anchored at the subject's start by a
  // leading "^", or what follows the "^" has no known first byte. Call under the library lock;
  // may throw what compiling throws.
  static std::optional<AnchoredFirstBytes> Of(std::string_view pattern, const TRegex& compiled);

  // False when no match of the pattern can start the subject.
  bool MayStart(std::string_view subject) const noexcept {
    if (subject.empty()) return false;
    const auto byte = static_cast<unsigned char>(subject.front());
    return (bits_[byte / 8] >> (byte % 8)) & 1;
  }

 private:
  std::array<std::uint8_t, 32> bits_{};
};

}  // namespace cadrelle

#include "support/text/byte_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace cadrelle {

namespace {

using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kEveryByteOne = 0x0101010101010101ull;
constexpr Word kEveryByteHigh = 0x8080808080808080ull;

Word Load(const char* at) noexcept {
  Word word;
  std::memcpy(&word, at, kWordBytes);
  return word;
}

// The high bit of every byte of word that is zero, and possibly of some bytes above a zero
// byte (the borrow runs on): callers check each flagged byte, so extra flags cost a check
// and a missed zero is impossible.
Word ZeroBytes(Word word) noexcept { return (word - kEveryByteOne) & ~word & kEveryByteHigh; }

// Index of the lowest flagged byte (the machine is little-endian: the byte at the lowest
// address is the lowest of the word).
std::size_t LowestFlagged(Word flags) noexcept { return static_cast<std::size_t>(std::countr_zero(flags)) / 8; }

}  // namespace

bool SameBytes(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + kWordBytes <= a.size(); i += kWordBytes)
    if (Load(a.data() + i) != Load(b.data() + i)) return false;
  for (; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::size_t FindByte(std::string_view text, char byte) noexcept {
  const Word pattern = kEveryByteOne * static_cast<unsigned char>(byte);
  std::size_t i = 0;
  for (; i + kWordBytes <= text.size(); i += kWordBytes) {
    for (Word flags = ZeroBytes(Load(text.data() + i) ^ pattern); flags != 0; flags &= flags - 1) {
      const std::size_t at = i + LowestFlagged(flags);
      if (text[at] == byte) return at;
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] == byte) return i;
  return std::string_view::npos;
}

bool ContainsBytes(std::string_view text, std::string_view part) noexcept {
  if (part.empty()) return true;
  if (part.size() > text.size()) return false;
  if (part.size() == 1) return FindByte(text, part[0]) != std::string_view::npos;
  // Candidates are the places where both the first and the last byte of the part stand, eight
  // places at a time; only they get a full comparison.
  const std::size_t last = part.size() - 1;
  const std::size_t places = text.size() - last;  // where the part can begin
  const Word first = kEveryByteOne * static_cast<unsigned char>(part.front());
  const Word final = kEveryByteOne * static_cast<unsigned char>(part.back());
  const std::string_view middle = part.substr(1, last - 1);
  std::size_t i = 0;
  for (; i + kWordBytes <= places; i += kWordBytes) {
    Word flags = ZeroBytes(Load(text.data() + i) ^ first) & ZeroBytes(Load(text.data() + i + last) ^ final);
    for (; flags != 0; flags &= flags - 1) {
      const std::size_t at = i + LowestFlagged(flags);
      if (text[at] == part.front() && text[at + last] == part.back() &&
          SameBytes(text.substr(at + 1, last - 1), middle))
        return true;
    }
  }
  for (; i < places; ++i)
    if (text[i] == part.front() && text[i + last] == part.back() && SameBytes(text.substr(i + 1, last - 1), middle))
      return true;
  return false;
}

bool AllSevenBit(std::string_view text) noexcept {
  std::size_t i = 0;
  for (; i + kWordBytes <= text.size(); i += kWordBytes)
    if (Load(text.data() + i) & kEveryByteHigh) return false;
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) > 127) return false;
  return true;
}

}  // namespace cadrelle

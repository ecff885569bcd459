#pragma once
// Option sets of the regular-expression classes and their fixed mapping to PCRE bits.
#include <cstdint>
#include <initializer_list>

namespace cadrelle {

// A set of enumeration members, stored as one bit per ordinal.
template <typename E>
class OptionSet {
 public:
  constexpr OptionSet() = default;
  constexpr OptionSet(E member) : bits_(Bit(member)) {}
  constexpr OptionSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= Bit(m);
  }
  constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr OptionSet& operator+=(OptionSet other) {
    bits_ |= other.bits_;
    return *this;
  }
  constexpr OptionSet& operator-=(OptionSet other) {
    bits_ &= ~other.bits_;
    return *this;
  }
  friend constexpr OptionSet operator+(OptionSet a, OptionSet b) { return a += b; }
  friend constexpr OptionSet operator-(OptionSet a, OptionSet b) { return a -= b; }
  friend constexpr bool operator==(OptionSet a, OptionSet b) = default;
  constexpr std::uint32_t Bits() const { return bits_; }

 private:
  static constexpr std::uint32_t Bit(E member) { return 1u << static_cast<unsigned>(member); }
  std::uint32_t bits_ = 0;
};

enum class TRegCompileOption {
  rcoAnchored,
  rcoIgnoreCase,
  rcoDollarEndOnly,
  rcoSingleLine,
  rcoIgnorePatternWhitespace,
  rcoExtra,
  rcoMultiLine,
  rcoUngreedy,
  rcoNoAutoCapture,
  rcoUTF8,
  rcoNoUTF8Check,
  rcoAutoCallout,
  rcoPartial,
  rcoFirstLine,
};

enum class TRegMatchOption {
  rmoAnchored,
  rmoNotBOL,
  rmoNotEOL,
  rmoNotEmpty,
  rmoNoUTF8Check,
  rmoDfaShortest,
};

enum class TRegSplitOption { rsoIncludeSeparators };

using TRegCompileOptions = OptionSet<TRegCompileOption>;
using TRegMatchOptions = OptionSet<TRegMatchOption>;
using TRegSplitOptions = OptionSet<TRegSplitOption>;

enum class TRegexLocaleCategory {
  RXLC_ALL = 0,
  RXLC_COLLATE = 1,
  RXLC_CTYPE = 2,
  RXLC_MONETARY = 3,
  RXLC_NUMERIC = 4,
  RXLC_TIME = 5,
};

int CompileOptionBits(TRegCompileOptions options);
// Bits PCRE reports that have no member are dropped.
TRegCompileOptions CompileOptionsFromBits(unsigned long bits);
int MatchOptionBits(TRegMatchOptions options);

}  // namespace cadrelle

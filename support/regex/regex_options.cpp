#include "support/regex/regex_options.h"

#include <iterator>

namespace cadrelle {
namespace {

// Indexed by ordinal.
constexpr unsigned long kCompileBits[] = {0x10,  0x1,    0x20,   0x4,    0x8,
                                          0x40,  0x2,    0x200,  0x1000, 0x800,
                                          0x2000, 0x4000, 0x8000, 0x40000};
constexpr unsigned long kMatchBits[] = {0x10, 0x80, 0x100, 0x400, 0x2000, 0x10000};

}  // namespace

int CompileOptionBits(TRegCompileOptions options) {
  unsigned long bits = 0;
  for (unsigned i = 0; i < std::size(kCompileBits); ++i)
    if (options.Contains(static_cast<TRegCompileOption>(i))) bits |= kCompileBits[i];
  return static_cast<int>(bits);
}

TRegCompileOptions CompileOptionsFromBits(unsigned long bits) {
  TRegCompileOptions options;
  for (unsigned i = 0; i < std::size(kCompileBits); ++i)
    if (bits & kCompileBits[i]) options += static_cast<TRegCompileOption>(i);
  return options;
}

int MatchOptionBits(TRegMatchOptions options) {
  unsigned long bits = 0;
  for (unsigned i = 0; i < std::size(kMatchBits); ++i)
    if (options.Contains(static_cast<TRegMatchOption>(i))) bits |= kMatchBits[i];
  return static_cast<int>(bits);
}

}  // namespace cadrelle

#include "support/text/crc32.h"

#include <array>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// Built at compile time: the hook library does no work for them when it is loaded. Table 0
// is the classic one; table k gives the CRC of a byte followed by k zero bytes, so that eight
// bytes go in at a time (a rule text is kilobytes long, and every publication has a thousand).
using CrcTable = std::array<std::uint32_t, 256>;
constexpr std::array<CrcTable, 8> kCrcTables = [] {
  std::array<CrcTable, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t t = 1; t < tables.size(); ++t)
    for (std::uint32_t i = 0; i < 256; ++i)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  return tables;
}();
constexpr const CrcTable& kCrcTable = kCrcTables[0];

// Polynomials over GF(2) modulo the CRC's, reflected as the CRC keeps them: bit 31 is x^0.
constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr std::uint32_t kOne = 0x80000000u;

constexpr std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) noexcept {
  std::uint32_t product = 0;
  for (std::uint32_t bit = kOne; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// x^(2^k) for every k a length in bits can need (a size_t of bytes is 3 more bits).
constexpr std::array<std::uint32_t, 67> kPowersOfTwo = [] {
  std::array<std::uint32_t, 67> powers{};
  powers[0] = kOne >> 1;  // x^1
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = MultiplyModulo(powers[k - 1], powers[k - 1]);
  return powers;
}();

std::uint32_t LittleEndian32(const unsigned char* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr unsigned char UpperAscii(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

}  // namespace

std::uint32_t Crc32Update(std::uint32_t previous, const void* buffer, std::size_t length) noexcept {
  std::uint32_t crc = ~previous;
  const auto* p = static_cast<const unsigned char*>(buffer);
  const auto& t = kCrcTables;
  for (; length >= 8; length -= 8, p += 8) {
    const std::uint32_t low = crc ^ LittleEndian32(p);
    const std::uint32_t high = LittleEndian32(p + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; length > 0; --length) crc = kCrcTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Crc32ShiftOver(std::size_t length) noexcept {
  // x^(8 * length): appending a byte multiplies the register by x^8.
  std::uint32_t shift = kOne;
  for (std::size_t k = 3; length != 0; length >>= 1, ++k)
    if (length & 1) shift = MultiplyModulo(kPowersOfTwo[k], shift);
  return shift;
}

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t shift) noexcept {
  // The complements on entry and exit cancel out: what is left of the first CRC is carried over
  // the second's bytes as over zeros.
  return MultiplyModulo(shift, first) ^ second;
}

std::uint32_t Crc32OfText(std::string_view ansi) noexcept {
  return Crc32Update(0, ansi.data(), ansi.size());
}

std::uint32_t Crc32OfText(std::wstring_view text) { return Crc32OfText(WideToAnsi(text)); }

std::uint32_t Crc32OfTextNoCase(std::string_view ansi) noexcept {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : ansi) {
    const unsigned char c = UpperAscii(static_cast<unsigned char>(ch));
    crc = kCrcTable[(crc ^ c) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

std::uint32_t Crc32OfTextNoCase(std::wstring_view text) {
  return Crc32OfTextNoCase(WideToAnsi(text));
}

}  // namespace cadrelle

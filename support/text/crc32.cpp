#include "support/text/crc32.h"

#include <array>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// Built at compile time: the hook library does no work for it when it is loaded.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}();

constexpr unsigned char UpperAscii(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

}  // namespace

std::uint32_t Crc32Update(std::uint32_t previous, const void* buffer, std::size_t length) noexcept {
  std::uint32_t crc = ~previous;
  const auto* p = static_cast<const unsigned char*>(buffer);
  for (std::size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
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

#pragma once
// CRC-32 (reflected polynomial 0xEDB88320) of byte strings and of key texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cadrelle {

// Continues a CRC-32 over more bytes. The previous value is complemented on entry and the
// result on exit, so 0 starts a fresh CRC and Crc32Update(Crc32Update(0, a), b) is the CRC
// of a followed by b.
std::uint32_t Crc32Update(std::uint32_t previous, const void* buffer, std::size_t length) noexcept;
inline std::uint32_t Crc32Update(std::uint32_t previous, std::string_view bytes) noexcept {
  return Crc32Update(previous, bytes.data(), bytes.size());
}

// The CRC of a followed by b from the CRCs of both, without reading b again:
// Crc32Combine(Crc32OfText(a), Crc32OfText(b), Crc32ShiftOver(b.size())). The shift depends only
// on b's length, so a caller that joins many heads to one long tail takes it once; each join is
// then a few dozen operations, where reading a tail of kilobytes again is thousands.
std::uint32_t Crc32ShiftOver(std::size_t length) noexcept;
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t shift) noexcept;

// CRC-32 of a text's ANSI bytes (wide texts are converted to the system ANSI code page
// first). The empty text gives 0.
std::uint32_t Crc32OfText(std::string_view ansi) noexcept;
std::uint32_t Crc32OfText(std::wstring_view text);
// The same with the bytes a-z mapped to A-Z first (no other byte changes): the hash of the
// keyed collections and the class registry.
std::uint32_t Crc32OfTextNoCase(std::string_view ansi) noexcept;
std::uint32_t Crc32OfTextNoCase(std::wstring_view text);

}  // namespace cadrelle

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

// CRC-32 of a text's ANSI bytes (wide texts are converted to the system ANSI code page
// first). The empty text gives 0.
std::uint32_t Crc32OfText(std::string_view ansi) noexcept;
std::uint32_t Crc32OfText(std::wstring_view text);
// The same with the bytes a-z mapped to A-Z first (no other byte changes): the hash of the
// keyed collections and the class registry.
std::uint32_t Crc32OfTextNoCase(std::string_view ansi) noexcept;
std::uint32_t Crc32OfTextNoCase(std::wstring_view text);

}  // namespace cadrelle

#pragma once
// Keys of the keyed collections. A key is held only as the CRC-32 of its ANSI text with a-z
// folded to A-Z (Crc32OfTextNoCase): keys compare without ASCII case, and two texts with the
// same CRC-32 are one key. Wide texts go to the system ANSI code page first.
#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

class CollectionKey {
 public:
  CollectionKey() noexcept = default;
  CollectionKey(std::string_view ansi) noexcept : view_(ansi) {}  // NOLINT
  CollectionKey(const char* ansi) noexcept : view_(ansi ? ansi : "") {}  // NOLINT
  CollectionKey(const std::string& ansi) noexcept : view_(ansi) {}  // NOLINT
  CollectionKey(std::wstring_view wide);  // NOLINT
  CollectionKey(const wchar_t* wide) : CollectionKey(std::wstring_view(wide ? wide : L"")) {}  // NOLINT
  CollectionKey(const std::wstring& wide) : CollectionKey(std::wstring_view(wide)) {}  // NOLINT

  // The ANSI text of the key.
  std::string_view Text() const noexcept { return isOwned_ ? std::string_view(owned_) : view_; }
  std::uint32_t Hash() const noexcept;

 private:
  std::string owned_;
  bool isOwned_ = false;
  std::string_view view_;
};

// Ordinal comparison of ANSI texts with only a-z folded: negative, zero or positive.
int CompareTextAscii(std::string_view a, std::string_view b) noexcept;

// The automatic key after last: "!" when last is empty; last with "!" appended when it ends
// with an upper-case Z; else last with its final character incremented by one.
std::string NextAutomaticKey(std::string_view last);

}  // namespace cadrelle

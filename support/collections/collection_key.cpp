#include "support/collections/collection_key.h"

#include "support/text/crc32.h"
#include "support/text/encoding.h"

namespace cadrelle {

CollectionKey::CollectionKey(std::wstring_view wide) : owned_(WideToAnsi(wide)), isOwned_(true) {}

std::uint32_t CollectionKey::Hash() const noexcept { return Crc32OfTextNoCase(Text()); }

int CompareTextAscii(std::string_view a, std::string_view b) noexcept {
  const auto fold = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') ? c - 0x20 : static_cast<int>(c);
  };
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string NextAutomaticKey(std::string_view last) {
  if (last.empty()) return "!";
  std::string key(last);
  if (key.back() == 'Z') {
    key.push_back('!');
  } else {
    key.back() = static_cast<char>(static_cast<unsigned char>(key.back()) + 1);
  }
  return key;
}

}  // namespace cadrelle

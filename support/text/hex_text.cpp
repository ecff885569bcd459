#include "support/text/hex_text.h"

#include <algorithm>
#include <cstring>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendByte(std::string& out, unsigned char b) {
  out.push_back(kDigits[b >> 4]);
  out.push_back(kDigits[b & 0x0F]);
}

}  // namespace

std::string AnsiBytesToHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) AppendByte(out, static_cast<unsigned char>(c));
  return out;
}

std::string WideBytesToHex(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 4);
  for (const wchar_t c : text) {
    const auto u = static_cast<std::uint16_t>(c);
    AppendByte(out, static_cast<unsigned char>(u & 0xFF));
    AppendByte(out, static_cast<unsigned char>(u >> 8));
  }
  return out;
}

std::string StringToHex(std::wstring_view text) { return AnsiBytesToHex(WideToAnsi(text)); }

std::string HexToAnsiBytes(std::string_view hex) {
  std::string out(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = DigitValue(hex[2 * i]);
    const int lo = DigitValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) break;
    out[i] = static_cast<char>((hi << 4) | lo);
  }
  return out;
}

std::string HexToAnsiString(std::wstring_view hex) { return HexToAnsiBytes(WideToAnsi(hex)); }

std::wstring HexToWideBytes(std::string_view hex) {
  const std::string bytes = HexToAnsiBytes(hex);
  std::wstring result(hex.size() / 4, L'\0');
  std::memcpy(result.data(), bytes.data(), std::min(bytes.size(), result.size() * sizeof(wchar_t)));
  return result;
}

}  // namespace cadrelle

#include "support/text/packed_values.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr std::size_t kWord = 4;

std::int32_t ReadLengthWord(const char* p) noexcept {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  const std::uint32_t v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                          (static_cast<std::uint32_t>(b[2]) << 16) |
                          (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

std::uint32_t ReadWord(const char* p) noexcept {
  return static_cast<std::uint32_t>(ReadLengthWord(p));
}

void WriteWord(char* p, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The byte count of the string field at the start of [p, p + available), or -1 when the
// field does not fit: fewer than 4 bytes, a negative length, or more bytes than follow.
std::ptrdiff_t StringFieldLength(const char* p, std::size_t available) noexcept {
  if (available < kWord) return -1;
  const std::int32_t len = ReadLengthWord(p);
  if (len < 0 || static_cast<std::size_t>(len) > available - kWord) return -1;
  return len;
}

bool IntegerField(const char* p, std::size_t available, std::uint32_t& value) noexcept {
  if (available < 2 * kWord || ReadLengthWord(p) != 4) return false;
  value = ReadWord(p + kWord);
  return true;
}

std::size_t Remaining(std::string_view packed, std::size_t pos) noexcept {
  return pos < packed.size() ? packed.size() - pos : 0;
}

}  // namespace

void AppendPackedValue(std::string& packed, const PackedValue& value) {
  const std::string_view bytes = value.Bytes();
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    throw std::length_error("packed value too long");
  char word[kWord];
  WriteWord(word, static_cast<std::uint32_t>(bytes.size()));
  packed.append(word, kWord);
  packed.append(bytes.data(), bytes.size());
}

std::string PackValues(std::span<const PackedValue> values) {
  std::size_t total = 0;
  for (const PackedValue& v : values) total += kWord + v.Bytes().size();
  std::string packed;
  packed.reserve(total);
  for (const PackedValue& v : values) AppendPackedValue(packed, v);
  return packed;
}

std::string PackValues(std::initializer_list<PackedValue> values) {
  return PackValues(std::span<const PackedValue>(values.begin(), values.size()));
}

std::string PackInteger(std::int32_t value) { return PackValues({value}); }

bool UnpackCardinal(std::string_view packed, std::size_t& pos, std::uint32_t& value) noexcept {
  if (pos >= packed.size()) return false;
  if (!IntegerField(packed.data() + pos, Remaining(packed, pos), value)) return false;
  pos += 2 * kWord;
  return true;
}

bool UnpackInteger(std::string_view packed, std::size_t& pos, std::int32_t& value) noexcept {
  std::uint32_t v;
  if (!UnpackCardinal(packed, pos, v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool UnpackNativeUInt(std::string_view packed, std::size_t& pos, std::uintptr_t& value) noexcept {
  std::uint32_t v;
  if (!UnpackCardinal(packed, pos, v)) return false;
  value = v;
  return true;
}

bool UnpackAnsiString(std::string_view packed, std::size_t& pos, std::string& value) {
  value.clear();
  if (pos >= packed.size()) return false;
  const std::ptrdiff_t len = StringFieldLength(packed.data() + pos, Remaining(packed, pos));
  if (len < 0) return false;
  value.assign(packed.data() + pos + kWord, static_cast<std::size_t>(len));
  pos += kWord + static_cast<std::size_t>(len);
  return true;
}

bool ReadPackedCardinal(const char*& cursor, std::size_t& remaining, std::uint32_t& value) noexcept {
  if (!cursor || !IntegerField(cursor, remaining, value)) return false;
  cursor += 2 * kWord;
  remaining -= 2 * kWord;
  return true;
}

bool ReadPackedCardinal(const std::uint8_t*& cursor, std::size_t& remaining,
                        std::uint32_t& value) noexcept {
  const char* p = reinterpret_cast<const char*>(cursor);
  if (!ReadPackedCardinal(p, remaining, value)) return false;
  cursor = reinterpret_cast<const std::uint8_t*>(p);
  return true;
}

bool ReadPackedAnsiString(const char*& cursor, std::size_t& remaining, std::string& value) {
  value.clear();
  if (!cursor) return false;
  const std::ptrdiff_t len = StringFieldLength(cursor, remaining);
  if (len < 0) return false;
  value.assign(cursor + kWord, static_cast<std::size_t>(len));
  cursor += kWord + static_cast<std::size_t>(len);
  remaining -= kWord + static_cast<std::size_t>(len);
  return true;
}

bool ReadPackedAnsiString(const std::uint8_t*& cursor, std::size_t& remaining, std::string& value) {
  const char* p = reinterpret_cast<const char*>(cursor);
  if (!ReadPackedAnsiString(p, remaining, value)) return false;
  cursor = reinterpret_cast<const std::uint8_t*>(p);
  return true;
}

std::ptrdiff_t UnpackAnsiPair(std::string_view packed, std::size_t pos, std::string& name,
                              std::string& value) {
  name.clear();
  value.clear();
  if (!UnpackAnsiString(packed, pos, name)) return -1;
  if (!UnpackAnsiString(packed, pos, value)) return -1;
  return static_cast<std::ptrdiff_t>(pos);
}

int UnpackAnsiPairs(std::string_view packed, TTwoArrayOfAnsiString& pairs) {
  pairs.clear();
  std::size_t pos = 0;
  for (;;) {
    BasicNameValue<std::string> row;
    const std::ptrdiff_t next = UnpackAnsiPair(packed, pos, row.name, row.value);
    if (next < 0) break;
    pairs.push_back(std::move(row));
    pos = static_cast<std::size_t>(next);
  }
  return static_cast<int>(pairs.size());
}

int UnpackPairs(std::string_view packed, TTwoArrayOfString& pairs) {
  TTwoArrayOfAnsiString ansi;
  UnpackAnsiPairs(packed, ansi);
  pairs.clear();
  pairs.reserve(ansi.size());
  for (const auto& row : ansi) pairs.push_back({AnsiToWide(row.name), AnsiToWide(row.value)});
  return static_cast<int>(pairs.size());
}

}  // namespace cadrelle

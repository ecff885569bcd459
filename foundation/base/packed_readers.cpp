#include "foundation/base/packed_readers.h"

#include <cstdint>
#include <cstring>

#include "support/text/packed_values.h"

namespace cadrelle {
namespace {

// The bytes of the field at pos; false when the length word or the bytes run past the end.
bool ReadField(std::string_view packed, std::size_t pos, std::string_view& field) noexcept {
  if (pos > packed.size() || packed.size() - pos < 4) return false;
  std::int32_t length = 0;
  std::memcpy(&length, packed.data() + pos, 4);
  if (length < 0 || static_cast<std::size_t>(length) > packed.size() - pos - 4) return false;
  field = packed.substr(pos + 4, static_cast<std::size_t>(length));
  return true;
}

}  // namespace

bool UnpackBoolean(std::string_view packed, std::size_t& pos, bool& value) noexcept {
  std::int32_t v = 0;
  if (!UnpackInteger(packed, pos, v)) return false;
  value = (v & 0xFF) != 0;
  return true;
}

bool UnpackWideString(std::string_view packed, std::size_t& pos, std::wstring& value) {
  std::string_view field;
  if (!ReadField(packed, pos, field)) {
    value.clear();
    return false;
  }
  value.assign(field.size() / 2, L'\0');
  std::memcpy(value.data(), field.data(), value.size() * 2);
  pos += 4 + field.size();
  return true;
}

bool UnpackFixed(std::string_view packed, std::size_t& pos, void* buffer, std::size_t size) noexcept {
  std::string_view field;
  if (!ReadField(packed, pos, field) || field.size() != size) return false;
  std::memcpy(buffer, field.data(), size);
  pos += 4 + size;
  return true;
}

bool UnpackRect(std::string_view packed, std::size_t& pos, RECT& rect) noexcept {
  static_assert(sizeof(RECT) == 16);
  return UnpackFixed(packed, pos, &rect, sizeof(RECT));
}

bool UnpackFirstWindow(std::string_view packed, HWND& window) noexcept {
  std::size_t pos = 0;
  std::uint32_t value = 0;
  if (!UnpackCardinal(packed, pos, value)) return false;
  window = HandleFromPacked<HWND>(value);
  return true;
}

std::string PackStringPair(std::string_view first, std::string_view second) {
  return PackValues({first, second});
}

}  // namespace cadrelle

#pragma once
// The packed value list: the wire format of the messenger, of rule events and of command
// payloads, and the payload of shared memory. A list is a byte string of fields, each a 32-bit
// little-endian signed byte length L followed by L bytes; no header, no terminator, no kind
// marks (reader and writer agree on the order and kind of the fields).
//
// Read positions are 0-based byte offsets into the packed string. Every reader checks the
// field against the end of its buffer before it touches a byte: a negative length, a length
// past the end, or a position past the end fails the read, leaves the position (or cursor and
// count) unchanged and gives the empty value (0 / empty string; see each reader).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/text/string_lists.h"

namespace cadrelle {

// One value to pack. What it contributes:
//   bool                          4 bytes, 1 or 0
//   char (ANSI character)         1 byte
//   wchar_t / char16_t            2 bytes, the UTF-16 code unit
//   any other integer             4 bytes, its low 32 bits (64-bit handles and ids travel as
//                                 4 bytes, as the peers expect)
//   const char* / ANSI strings    their bytes, no terminator (null pointer: empty field)
//   const wchar_t* / wide strings UTF-16LE code units, no terminator
//   floating point                an empty field
// Other pointers do not convert: pack a handle as an integer (PackedHandle) so that its value,
// not an empty field, travels.
class PackedValue {
 public:
  template <std::integral T>
  PackedValue(T v) noexcept {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_same_v<T, bool>) {
      SetInteger(v ? 1u : 0u, 4);
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char8_t>) {
      SetInteger(static_cast<unsigned char>(v), 1);
    } else if constexpr (std::is_same_v<T, wchar_t> || std::is_same_v<T, char16_t>) {
      SetInteger(static_cast<std::uint16_t>(v), 2);
    } else {
      SetInteger(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)), 4);
    }
  }
  template <std::floating_point T>
  PackedValue(T) noexcept {}  // NOLINT(google-explicit-constructor)
  PackedValue(const char* text) noexcept  // NOLINT(google-explicit-constructor)
      : PackedValue(text ? std::string_view(text) : std::string_view()) {}
  PackedValue(const wchar_t* text) noexcept  // NOLINT(google-explicit-constructor)
      : PackedValue(text ? std::wstring_view(text) : std::wstring_view()) {}
  PackedValue(std::string_view bytes) noexcept  // NOLINT(google-explicit-constructor)
      : data_(bytes.data()), size_(bytes.size()) {}
  PackedValue(const std::string& bytes) noexcept  // NOLINT(google-explicit-constructor)
      : PackedValue(std::string_view(bytes)) {}
  PackedValue(std::wstring_view text) noexcept  // NOLINT(google-explicit-constructor)
      : data_(reinterpret_cast<const char*>(text.data())), size_(text.size() * 2) {}
  PackedValue(const std::wstring& text) noexcept  // NOLINT(google-explicit-constructor)
      : PackedValue(std::wstring_view(text)) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> &&
             !std::is_same_v<std::remove_cv_t<T>, wchar_t>)
  PackedValue(T*) = delete;

  // The bytes this value contributes (valid while the value and its source live).
  std::string_view Bytes() const noexcept {
    return inline_ ? std::string_view(small_, size_) : std::string_view(data_, size_);
  }

 private:
  void SetInteger(std::uint32_t v, std::size_t width) noexcept {
    inline_ = true;
    size_ = width;
    for (std::size_t i = 0; i < width; ++i) small_[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool inline_ = false;
  char small_[4] = {};
};

// The low 32 bits of a handle or pointer-sized id, as it travels in packed lists.
template <class H>
std::uint32_t PackedHandle(H handle) noexcept {
  if constexpr (std::is_pointer_v<H>) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
  } else {
    return static_cast<std::uint32_t>(handle);
  }
}

// A handle that travelled as its low 32 bits (PackedHandle): sign-extended, as the system
// widens 32-bit handles (HandleToLong / LongToHandle: a handle's upper half is the sign
// extension of its lower half). Every 32-bit wire or shared-memory value that names a window
// or another handle comes back through here, never through a zero-extending cast.
template <class H>
H HandleFromPacked(std::uint32_t value) noexcept {
  return reinterpret_cast<H>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

// Packs the values in order. Throws std::length_error for a value longer than 2 GiB - 1
// (a length that the signed length word cannot carry).
std::string PackValues(std::initializer_list<PackedValue> values);
std::string PackValues(std::span<const PackedValue> values);
// Appends one field to a packed string under construction.
void AppendPackedValue(std::string& packed, const PackedValue& value);
// PackValues of one 32-bit integer: 8 bytes, 04 00 00 00 and the value.
std::string PackInteger(std::int32_t value);

// Integer fields: need 8 bytes from pos and a length word of exactly 4. On success pos moves
// past the field; on failure pos and value are unchanged.
bool UnpackInteger(std::string_view packed, std::size_t& pos, std::int32_t& value) noexcept;
bool UnpackCardinal(std::string_view packed, std::size_t& pos, std::uint32_t& value) noexcept;
// UnpackCardinal, zero-extended (process ids and other counts; never a handle: read those
// with UnpackCardinal and widen them with HandleFromPacked).
bool UnpackNativeUInt(std::string_view packed, std::size_t& pos, std::uintptr_t& value) noexcept;
// String fields of any length L >= 0 that fits the rest of the buffer. On failure pos is
// unchanged and value is empty.
bool UnpackAnsiString(std::string_view packed, std::size_t& pos, std::string& value);

// The same over a raw buffer (shared memory, WM_COPYDATA): cursor and remaining count advance
// by the field's size on success, and stay on failure.
bool ReadPackedCardinal(const std::uint8_t*& cursor, std::size_t& remaining,
                        std::uint32_t& value) noexcept;
bool ReadPackedCardinal(const char*& cursor, std::size_t& remaining, std::uint32_t& value) noexcept;
bool ReadPackedAnsiString(const std::uint8_t*& cursor, std::size_t& remaining, std::string& value);
bool ReadPackedAnsiString(const char*& cursor, std::size_t& remaining, std::string& value);

// Two string fields from pos: the position after them, or -1. Both outputs are emptied first
// and filled as far as the read got.
std::ptrdiff_t UnpackAnsiPair(std::string_view packed, std::size_t pos, std::string& name,
                              std::string& value);
// Every (name, value) pair from the first byte on until a pair cannot be read (a lone name
// at the end is dropped). The array is replaced; the result is the number of pairs.
int UnpackAnsiPairs(std::string_view packed, TTwoArrayOfAnsiString& pairs);
// UnpackAnsiPairs with each text converted from the system ANSI code page.
int UnpackPairs(std::string_view packed, TTwoArrayOfString& pairs);

}  // namespace cadrelle

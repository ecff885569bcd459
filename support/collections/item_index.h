#pragma once
// The index argument of the keyed collections: a position, a key, or nothing. Positions come
// from 8-bit unsigned, 16-bit and 32-bit signed integers; keys from ANSI or wide texts.
// Index kinds that find nothing (64-bit integers, floating point, Booleans, unsigned 32-bit
// values) are not implicit conversions here, so a size_t loop counter cannot silently find
// nothing: a caller mapping such a value (for example from a typed value) uses Nothing().
#include <cstdint>
#include <string_view>

#include "support/collections/collection_key.h"

namespace cadrelle {

class ItemIndex {
 public:
  enum class Kind { Position, Key, Nothing };

  ItemIndex(int position) noexcept : kind_(Kind::Position), position_(position) {}  // NOLINT
  ItemIndex(long position) noexcept  // NOLINT: 32 bits on Windows
      : kind_(Kind::Position), position_(static_cast<int>(position)) {}
  ItemIndex(short position) noexcept : kind_(Kind::Position), position_(position) {}  // NOLINT
  ItemIndex(unsigned char position) noexcept : kind_(Kind::Position), position_(position) {}  // NOLINT
  ItemIndex(const CollectionKey& key) noexcept : kind_(Kind::Key), hash_(key.Hash()) {}  // NOLINT
  ItemIndex(std::string_view key) noexcept : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(const char* key) noexcept : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(const std::string& key) noexcept : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(std::wstring_view key) : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(const wchar_t* key) : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(const std::wstring& key) : ItemIndex(CollectionKey(key)) {}  // NOLINT
  ItemIndex(long long) = delete;
  ItemIndex(unsigned long long) = delete;
  ItemIndex(unsigned int) = delete;
  ItemIndex(unsigned long) = delete;
  ItemIndex(double) = delete;
  ItemIndex(float) = delete;
  ItemIndex(bool) = delete;

  static ItemIndex Nothing() noexcept { return ItemIndex(); }

  Kind kind() const noexcept { return kind_; }
  int position() const noexcept { return position_; }
  std::uint32_t hash() const noexcept { return hash_; }

 private:
  ItemIndex() noexcept = default;
  Kind kind_ = Kind::Nothing;
  int position_ = -1;
  std::uint32_t hash_ = 0;
};

}  // namespace cadrelle

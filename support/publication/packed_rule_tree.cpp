#include "support/publication/packed_rule_tree.h"

#include <cstring>
#include <limits>

namespace cadrelle {

namespace {

constexpr std::size_t kMaxInt32 = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

}  // namespace

// ------------------------------------------------------------------------------- writing

std::optional<std::size_t> PackCursor::Claim(std::size_t count) noexcept {
  if (failed_ || !packed::FitsWithin(position_, count, size_)) {
    failed_ = true;
    return std::nullopt;
  }
  const std::size_t start = position_;
  if (count > 0) std::memset(buffer_ + start, 0, count);
  position_ += count;
  return start;
}

void PackCursor::WriteInt32(std::size_t offset, std::int32_t value) noexcept {
  if (failed_ || !packed::FitsWithin(offset, 4, position_)) {
    failed_ = true;
    return;
  }
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) buffer_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PackCursor::WriteBytes(std::size_t offset, std::string_view bytes) noexcept {
  if (failed_ || !packed::FitsWithin(offset, bytes.size(), position_)) {
    failed_ = true;
    return;
  }
  if (!bytes.empty()) std::memcpy(buffer_ + offset, bytes.data(), bytes.size());
}

std::int32_t PackString(std::size_t recordStart, std::string_view text, PackCursor& cursor,
                        std::string_view more) noexcept {
  if (text.size() > kMaxInt32 - 5 || more.size() > kMaxInt32 - 5 - text.size()) {
    cursor.Fail();
    return 0;
  }
  const std::size_t length = text.size() + more.size();
  const std::optional<std::size_t> at = cursor.Claim(PackedStringSize(length));
  if (!at || *at < recordStart || *at - recordStart > kMaxInt32) return 0;
  cursor.WriteInt32(*at, static_cast<std::int32_t>(length));
  cursor.WriteBytes(*at + 4, text);  // the zero byte after it was zero-filled by Claim
  cursor.WriteBytes(*at + 4 + text.size(), more);
  return static_cast<std::int32_t>(*at - recordStart);
}

std::size_t BeginPackedRecord(PackCursor& cursor, PackedKind kind, std::size_t headerSize) noexcept {
  const std::optional<std::size_t> at = cursor.Claim(headerSize);
  if (!at) return cursor.Position();
  cursor.WriteInt32(*at + packed::kKindField, static_cast<std::int32_t>(kind));
  return *at;
}

void SetPackedOwnSize(PackCursor& cursor, std::size_t recordStart) noexcept {
  const std::size_t size = cursor.Position() - recordStart;
  cursor.WriteInt32(recordStart + packed::kOwnSizeField,
                    static_cast<std::int32_t>(size > kMaxInt32 ? 0 : size));
}

void SetPackedTotalSize(PackCursor& cursor, std::size_t recordStart) noexcept {
  const std::size_t size = cursor.Position() - recordStart;
  cursor.WriteInt32(recordStart + packed::kTotalSizeField,
                    static_cast<std::int32_t>(size > kMaxInt32 ? 0 : size));
}

void PackStringField(PackCursor& cursor, std::size_t recordStart, std::size_t field,
                     std::string_view text, std::string_view more) noexcept {
  const std::int32_t offset = PackString(recordStart, text, cursor, more);
  cursor.WriteInt32(recordStart + field, offset);
}

void PackEndRecord(PackCursor& cursor) noexcept {
  const std::size_t start = BeginPackedRecord(cursor, PackedKind::End, packed::kEndRecordSize);
  SetPackedOwnSize(cursor, start);
  SetPackedTotalSize(cursor, start);
}

// ------------------------------------------------------------------------------- reading

std::optional<PackedTreeView> PackedTreeView::OfMapping(const void* data,
                                                        std::size_t available) noexcept {
  if (!data || available < packed::kFirstRecord + packed::kEndRecordSize) return std::nullopt;
  const std::int32_t size = packed::ReadInt32(static_cast<const std::uint8_t*>(data));
  if (size < static_cast<std::int32_t>(packed::kFirstRecord + packed::kEndRecordSize) ||
      static_cast<std::size_t>(size) > available)
    return std::nullopt;
  return PackedTreeView(data, static_cast<std::size_t>(size));
}

std::optional<std::wstring> PackedTreeView::WideString(const PackedRecord& record,
                                                       std::size_t field) const {
  const std::optional<std::int32_t> at = Field(record, field);
  if (!at || *at <= 0) return std::nullopt;
  const auto start = static_cast<std::size_t>(*at);
  if (!packed::FitsWithin(start, 4, record.ownSize)) return std::nullopt;
  const std::int32_t count = packed::ReadInt32(data_ + record.offset + start);
  if (count < 0 || static_cast<std::size_t>(count) > (record.ownSize - start - 4) / 2) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(count), L'\0');
  const std::uint8_t* chars = data_ + record.offset + start + 4;
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<wchar_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
  return text;
}

std::optional<PackedRecord> FindPackedRecord(const PackedTreeView& tree, std::size_t first,
                                             PackedKind kind) noexcept {
  std::optional<PackedRecord> record = tree.RecordAt(first);
  while (record && record->Kind() != PackedKind::End) {
    if (record->Kind() == kind) return record;
    record = tree.NextSibling(*record);
  }
  return std::nullopt;
}

}  // namespace cadrelle

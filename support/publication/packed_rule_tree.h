#pragma once
// The packed rule tree: how the center hands its window rules to the hook library in every
// process. A rules mapping is an int32 total size (the field itself included), the records of
// every packaged object in registration order, and an end record. docs/rule-publication.md
// has the layout; this header is the one place that names its numbers, for the center that
// writes it and the hook libraries that read it.
//
// Every integer is 32-bit little-endian and unaligned. A record starts with Kind, OwnSize
// (its header plus its strings: where its first child starts) and TotalSize (where its next
// sibling starts). A string field holds the offset of a packed string from its record start,
// 0 for none; a packed string is an int32 byte length, the ANSI bytes and one zero byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cadrelle {

enum class PackedKind : std::int32_t {
  End = 0,               // closes a level
  RuleList = 1,          // the rule root: skin descriptor, global trigger text, its rules
  Rule = 2,              // a specific rule and its criteria
  DefaultRule = 3,       // the default rule (no criteria)
  Exclusion = 4,         // an exclusion condition and its criteria
  CaptionCriterion = 5,  // criterion text and compare mode
  FileCriterion = 6,     // criterion text (long path form, upper case)
  ClassCriterion = 7,    // criterion text
  FolderList = 8,        // read by the hook libraries, never written by this center
};

namespace packed {

inline constexpr std::size_t kMappingSizeField = 0;  // int32 total size of the mapping
inline constexpr std::size_t kFirstRecord = 4;       // the first record of a mapping

// Every record.
inline constexpr std::size_t kKindField = 0;
inline constexpr std::size_t kOwnSizeField = 4;
inline constexpr std::size_t kTotalSizeField = 8;
inline constexpr std::size_t kEndRecordSize = 12;

// Kind 1.
inline constexpr std::size_t kListChildCountField = 12;
inline constexpr std::size_t kListSkinField = 16;         // string
inline constexpr std::size_t kListGlobalTextField = 20;   // string
inline constexpr std::size_t kListHeaderSize = 24;

// Kinds 2, 3 and 4.
inline constexpr std::size_t kRuleNameField = 12;           // string
inline constexpr std::size_t kRuleCriterionCountField = 16;
inline constexpr std::size_t kRuleTextField = 20;           // string; 0 for kind 4
inline constexpr std::size_t kRuleTextCrcField = 24;        // CRC-32 of the text; 0 when empty
inline constexpr std::size_t kRuleExtraListField = 28;      // string; kind 2 only
inline constexpr std::size_t kRuleHeaderSize = 32;

// Kinds 5, 6 and 7.
inline constexpr std::size_t kCriterionTextField = 12;  // string
inline constexpr std::size_t kCaptionModeField = 16;    // kind 5: -1 exact, 0 contains, -2 regex
inline constexpr std::size_t kCaptionCriterionHeaderSize = 20;
inline constexpr std::size_t kCriterionHeaderSize = 16;

// Kind 8 (what a reader expects of it).
inline constexpr std::size_t kFolderFlagField = 12;
inline constexpr std::size_t kFolderTextField = 16;  // wide string: int32 character count, UTF-16

// The header size of a kind this center writes; 0 for others.
inline std::size_t HeaderSize(PackedKind kind) noexcept {
  switch (kind) {
    case PackedKind::End:
      return kEndRecordSize;
    case PackedKind::RuleList:
      return kListHeaderSize;
    case PackedKind::Rule:
    case PackedKind::DefaultRule:
    case PackedKind::Exclusion:
      return kRuleHeaderSize;
    case PackedKind::CaptionCriterion:
      return kCaptionCriterionHeaderSize;
    case PackedKind::FileCriterion:
    case PackedKind::ClassCriterion:
      return kCriterionHeaderSize;
    default:
      return 0;
  }
}

// The readers' arithmetic, shared by the tree view's inline accessors and the writer.
// An unaligned little-endian int32.
inline std::int32_t ReadInt32(const std::uint8_t* at) noexcept {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return static_cast<std::int32_t>(value);
}
// a + b <= limit without overflow.
inline bool FitsWithin(std::size_t a, std::size_t b, std::size_t limit) noexcept {
  return a <= limit && b <= limit - a;
}

}  // namespace packed

// Where packing writes: a buffer whose size was fixed in advance. Every write is checked
// against its end; one that would pass it writes nothing and fails the cursor, and a failed
// cursor refuses every later write, so a size that was computed wrongly can never write
// outside the buffer. Offsets are bytes from the start of the buffer.
class PackCursor {
 public:
  PackCursor(void* buffer, std::size_t size) noexcept
      : buffer_(static_cast<std::uint8_t*>(buffer)), size_(size) {}

  std::size_t Position() const noexcept { return position_; }
  std::size_t Size() const noexcept { return size_; }
  bool Failed() const noexcept { return failed_; }

  // Zero-fills the next count bytes and moves past them; the offset where they start, or
  // nullopt (and a failed cursor) when they do not fit.
  std::optional<std::size_t> Claim(std::size_t count) noexcept;
  // Writes the value at an offset inside the part already claimed.
  void WriteInt32(std::size_t offset, std::int32_t value) noexcept;
  void WriteBytes(std::size_t offset, std::string_view bytes) noexcept;
  // Marks the packing as failed (a value that cannot be packed).
  void Fail() noexcept { failed_ = true; }

 private:
  std::uint8_t* buffer_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// The bytes PackString writes for the text: length, bytes, zero byte.
inline std::size_t PackedStringSize(std::size_t length) noexcept { return length + 5; }
inline std::size_t PackedStringSize(std::string_view text) noexcept { return PackedStringSize(text.size()); }
// Writes the text at the cursor and returns its offset from the record start (an empty text
// still takes 5 bytes and has an offset); 0 when the cursor failed. The text may come in two
// parts, written as one string.
std::int32_t PackString(std::size_t recordStart, std::string_view text, PackCursor& cursor,
                        std::string_view more = {}) noexcept;
// Starts a record at the cursor: claims its header, zero-filled, and writes Kind. Returns the
// record start (meaningless once the cursor failed).
std::size_t BeginPackedRecord(PackCursor& cursor, PackedKind kind, std::size_t headerSize) noexcept;
// OwnSize := Position - record start (after its strings); TotalSize := the same after its
// children.
void SetPackedOwnSize(PackCursor& cursor, std::size_t recordStart) noexcept;
void SetPackedTotalSize(PackCursor& cursor, std::size_t recordStart) noexcept;
// Writes a string field: the text packed at the cursor, its offset into the field.
void PackStringField(PackCursor& cursor, std::size_t recordStart, std::size_t field,
                     std::string_view text, std::string_view more = {}) noexcept;
// The end record {0, 12, 12}.
void PackEndRecord(PackCursor& cursor) noexcept;

// A record as a reader sees it: where it starts and its three common fields.
struct PackedRecord {
  std::size_t offset = 0;
  std::int32_t kind = 0;
  std::size_t ownSize = 0;
  std::size_t totalSize = 0;
  PackedKind Kind() const noexcept { return static_cast<PackedKind>(kind); }
};

// A packed tree in memory, read with every offset checked against its size: contents that are
// damaged, or written by someone else than the center, give "no record" or "no string",
// never a read outside the buffer. A record is valid when its header lies inside the buffer,
// OwnSize covers at least the common fields (and the header of a kind this center writes),
// TotalSize is at least OwnSize and the whole record lies inside the buffer.
class PackedTreeView {
 public:
  PackedTreeView(const void* data, std::size_t size) noexcept
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  // The mapping that starts at data when its size field is plausible and no larger than
  // available; the view then covers exactly that size, its first record at kFirstRecord.
  static std::optional<PackedTreeView> OfMapping(const void* data, std::size_t available) noexcept;

  std::size_t Size() const noexcept { return size_; }
  std::optional<std::int32_t> Int32At(std::size_t offset) const noexcept;
  std::optional<PackedRecord> RecordAt(std::size_t offset) const noexcept;
  // An int32 field of the record's header (inside its own part).
  std::optional<std::int32_t> Field(const PackedRecord& record, std::size_t field) const noexcept;
  // The string a field names; nullopt when the field is 0 or names a string that does not lie
  // inside the record's own part with its zero byte (length + 5 bytes).
  std::optional<std::string_view> String(const PackedRecord& record, std::size_t field) const noexcept;
  // A wide string the field names (int32 character count, then UTF-16 characters, no
  // terminator), copied out since it may be unaligned; nullopt as for String.
  std::optional<std::wstring> WideString(const PackedRecord& record, std::size_t field) const;
  // The record at the start of its children (only when it lies inside the parent) and the one
  // after a record on its own level.
  std::optional<PackedRecord> FirstChild(const PackedRecord& record) const noexcept;
  std::optional<PackedRecord> NextSibling(const PackedRecord& record) const noexcept;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The accessors the rule matcher calls for every record of every window it offers: inline, so
// that a walk costs its checks and not a call each.
inline std::optional<std::int32_t> PackedTreeView::Int32At(std::size_t offset) const noexcept {
  if (!data_ || !packed::FitsWithin(offset, 4, size_)) return std::nullopt;
  return packed::ReadInt32(data_ + offset);
}

inline std::optional<PackedRecord> PackedTreeView::RecordAt(std::size_t offset) const noexcept {
  if (!data_ || !packed::FitsWithin(offset, packed::kEndRecordSize, size_)) return std::nullopt;
  PackedRecord record;
  record.offset = offset;
  record.kind = packed::ReadInt32(data_ + offset + packed::kKindField);
  const std::int32_t own = packed::ReadInt32(data_ + offset + packed::kOwnSizeField);
  const std::int32_t total = packed::ReadInt32(data_ + offset + packed::kTotalSizeField);
  if (own < static_cast<std::int32_t>(packed::kEndRecordSize) || total < own) return std::nullopt;
  record.ownSize = static_cast<std::size_t>(own);
  record.totalSize = static_cast<std::size_t>(total);
  if (record.ownSize < packed::HeaderSize(record.Kind())) return std::nullopt;
  if (!packed::FitsWithin(offset, record.totalSize, size_)) return std::nullopt;
  return record;
}

inline std::optional<std::int32_t> PackedTreeView::Field(const PackedRecord& record,
                                                         std::size_t field) const noexcept {
  if (!packed::FitsWithin(field, 4, record.ownSize)) return std::nullopt;
  return Int32At(record.offset + field);
}

inline std::optional<std::string_view> PackedTreeView::String(const PackedRecord& record,
                                                              std::size_t field) const noexcept {
  const std::optional<std::int32_t> at = Field(record, field);
  if (!at || *at <= 0) return std::nullopt;
  const auto start = static_cast<std::size_t>(*at);
  if (!packed::FitsWithin(start, 4, record.ownSize)) return std::nullopt;
  const std::int32_t length = packed::ReadInt32(data_ + record.offset + start);
  // The length, the bytes and the zero byte after them.
  if (length < 0 || !packed::FitsWithin(start + 4, static_cast<std::size_t>(length) + 1, record.ownSize))
    return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(data_ + record.offset + start + 4);
  if (text[length] != '\0') return std::nullopt;
  return std::string_view(text, static_cast<std::size_t>(length));
}

inline std::optional<PackedRecord> PackedTreeView::FirstChild(const PackedRecord& record) const noexcept {
  if (record.ownSize >= record.totalSize) return std::nullopt;
  std::optional<PackedRecord> child = RecordAt(record.offset + record.ownSize);
  // A child reaching past its parent is not one.
  if (child && child->totalSize > record.totalSize - record.ownSize) return std::nullopt;
  return child;
}

inline std::optional<PackedRecord> PackedTreeView::NextSibling(const PackedRecord& record) const noexcept {
  return RecordAt(record.offset + record.totalSize);
}

// Walks the siblings from the record at first by TotalSize until an end record: the first of
// the wanted kind, or nullopt (also when a record on the way is not valid).
std::optional<PackedRecord> FindPackedRecord(const PackedTreeView& tree, std::size_t first,
                                             PackedKind kind) noexcept;

}  // namespace cadrelle

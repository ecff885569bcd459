// The packed rule tree's writer and reader: writes never pass the buffer, the mapping is filled
// exactly or refused, and a reader given damaged contents never reads outside them.
#include "support/publication/packed_rule_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/publication/packaged_objects.h"

namespace cadrelle {
namespace {

std::string Int32s(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (std::int32_t v : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

std::span<std::uint8_t> Span(std::string& bytes, std::size_t size) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()), size};
}

// A packaged object that writes a list with one rule and one class criterion, and announces
// the size it is told to.
class SampleRecords final : public RefCounted<IPackagedObject> {
 public:
  std::size_t announced = 0;
  std::size_t GetPackedSize() override { return announced; }
  void Pack(PackCursor& cursor) override {
    const std::size_t list = BeginPackedRecord(cursor, PackedKind::RuleList, packed::kListHeaderSize);
    PackStringField(cursor, list, packed::kListSkinField, "");
    PackStringField(cursor, list, packed::kListGlobalTextField, "\\trigger=X");
    SetPackedOwnSize(cursor, list);
    const std::size_t rule = BeginPackedRecord(cursor, PackedKind::Rule, packed::kRuleHeaderSize);
    PackStringField(cursor, rule, packed::kRuleNameField, "R");
    PackStringField(cursor, rule, packed::kRuleTextField, "\\window_rule_name={52}");
    PackStringField(cursor, rule, packed::kRuleExtraListField, "");
    SetPackedOwnSize(cursor, rule);
    const std::size_t criterion = BeginPackedRecord(cursor, PackedKind::ClassCriterion, packed::kCriterionHeaderSize);
    PackStringField(cursor, criterion, packed::kCriterionTextField, "Notepad");
    SetPackedOwnSize(cursor, criterion);
    SetPackedTotalSize(cursor, criterion);
    cursor.WriteInt32(rule + packed::kRuleCriterionCountField, 1);
    SetPackedTotalSize(cursor, rule);
    cursor.WriteInt32(list + packed::kListChildCountField, 1);
    SetPackedTotalSize(cursor, list);
    PackEndRecord(cursor);
  }
  // 24 + 5 + 15; 32 + 6 + 27 + 5; 16 + 12; end 12.
  static constexpr std::size_t kSize = 44 + 70 + 28 + 12;
};

// The sample's mapping, written and checked.
std::string SampleMapping() {
  auto records = MakeRef<SampleRecords>();
  records->announced = SampleRecords::kSize;
  std::string bytes(PackedMappingSize(*records), '\0');
  std::string error;
  EXPECT_TRUE(PackMapping(*records, Span(bytes, bytes.size()), &error)) << error;
  return bytes;
}

TEST(PackedRuleTree, CursorNeverWritesPastItsEnd) {
  std::string buffer(16, '\xAA');
  PackCursor cursor(buffer.data(), 12);
  ASSERT_EQ(cursor.Claim(8), 0u);
  EXPECT_EQ(PackString(0, "abc", cursor), 0);  // 8 bytes do not fit in the 4 left
  EXPECT_TRUE(cursor.Failed());
  EXPECT_EQ(cursor.Position(), 8u);
  cursor.WriteInt32(0, 7);  // refused once failed
  EXPECT_EQ(buffer, std::string(8, '\0') + std::string(8, '\xAA'));

  // An empty text still takes 5 bytes and has an offset.
  std::string strings(16, '\xAA');
  PackCursor fits(strings.data(), strings.size());
  fits.Claim(4);
  EXPECT_EQ(PackString(0, "", fits), 4);
  EXPECT_EQ(PackString(0, "ab", fits), 9);
  EXPECT_FALSE(fits.Failed());
  EXPECT_EQ(strings, std::string(4, '\0') + Int32s({0}) + '\0' + Int32s({2}) + "ab" + '\0');

  // A text in two parts is one string; the second part past the end fails as a whole.
  std::string parts(13, '\xAA');
  PackCursor two(parts.data(), parts.size());
  two.Claim(4);
  EXPECT_EQ(PackString(0, "ab", two, "c"), 4);
  EXPECT_EQ(parts, std::string(4, '\0') + Int32s({3}) + "abc" + '\0' + '\xAA');
  EXPECT_EQ(PackString(0, "", two, "d"), 0);
  EXPECT_TRUE(two.Failed());
}

TEST(PackedRuleTree, MappingIsFilledExactlyOrRefused) {
  const std::string mapping = SampleMapping();
  ASSERT_EQ(mapping.size(), 4 + SampleRecords::kSize);
  EXPECT_EQ(mapping.substr(0, 4), Int32s({static_cast<std::int32_t>(mapping.size())}));

  // Sizes that do not match what the records write: the one too small never writes past it,
  // the one too large is refused for the gap it would leave.
  for (std::size_t announced : {SampleRecords::kSize - 1, SampleRecords::kSize + 3}) {
    auto records = MakeRef<SampleRecords>();
    records->announced = announced;
    const std::size_t size = PackedMappingSize(*records);
    std::string bytes(size + 8, '\xAA');
    std::string error;
    EXPECT_FALSE(PackMapping(*records, Span(bytes, size), &error)) << announced;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bytes.substr(size), std::string(8, '\xAA')) << announced;
  }
}

TEST(PackedRuleTree, ReaderWalksTheSampleTree) {
  const std::string mapping = SampleMapping();
  const std::optional<PackedTreeView> view = PackedTreeView::OfMapping(mapping.data(), mapping.size());
  ASSERT_TRUE(view);
  const std::optional<PackedRecord> list = FindPackedRecord(*view, packed::kFirstRecord, PackedKind::RuleList);
  ASSERT_TRUE(list);
  EXPECT_EQ(view->String(*list, packed::kListSkinField), std::optional<std::string_view>(""));
  EXPECT_EQ(view->String(*list, packed::kListGlobalTextField), std::optional<std::string_view>("\\trigger=X"));
  const std::optional<PackedRecord> rule = view->FirstChild(*list);
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->Kind(), PackedKind::Rule);
  EXPECT_EQ(view->String(*rule, packed::kRuleNameField), std::optional<std::string_view>("R"));
  const std::optional<PackedRecord> criterion = view->FirstChild(*rule);
  ASSERT_TRUE(criterion);
  EXPECT_EQ(view->String(*criterion, packed::kCriterionTextField), std::optional<std::string_view>("Notepad"));
  // No record of that kind before the end record.
  EXPECT_FALSE(FindPackedRecord(*view, packed::kFirstRecord, PackedKind::FolderList));
  EXPECT_EQ(view->NextSibling(*list)->Kind(), PackedKind::End);
}

TEST(PackedRuleTree, DamagedContentsGiveNothingInsteadOfReadingOutside) {
  const std::string good = SampleMapping();
  constexpr std::size_t kList = packed::kFirstRecord;
  constexpr std::size_t kRule = kList + 44;
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
    std::function<bool(const PackedTreeView&)> sane;
  } cases[] = {
      {"own size below the header", kRule + 4, 20,
       [](const PackedTreeView& v) { return !v.RecordAt(kRule); }},
      {"total size below the own size", kRule + 8, 40,
       [](const PackedTreeView& v) { return !v.RecordAt(kRule); }},
      {"total size past the end", kList + 8, 100000,
       [](const PackedTreeView& v) { return !FindPackedRecord(v, kList, PackedKind::RuleList); }},
      {"string outside its record", kRule + packed::kRuleNameField, 70,
       [](const PackedTreeView& v) { return !v.String(*v.RecordAt(kRule), packed::kRuleNameField); }},
      {"string length past the record", kRule + 32, 1000,
       [](const PackedTreeView& v) { return !v.String(*v.RecordAt(kRule), packed::kRuleNameField); }},
      {"negative string length", kRule + 32, -5,
       [](const PackedTreeView& v) { return !v.String(*v.RecordAt(kRule), packed::kRuleNameField); }},
      {"negative string offset", kRule + packed::kRuleNameField, -4,
       [](const PackedTreeView& v) { return !v.String(*v.RecordAt(kRule), packed::kRuleNameField); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    const std::string value = Int32s({c.value});
    bytes.replace(c.at, 4, value);
    const std::optional<PackedTreeView> view = PackedTreeView::OfMapping(bytes.data(), bytes.size());
    ASSERT_TRUE(view) << c.what;
    EXPECT_TRUE(c.sane(*view)) << c.what;
  }
  // A mapping whose size field claims more than there is, or less than an end record.
  for (std::int32_t size : {static_cast<std::int32_t>(good.size()) + 1, 15, -1}) {
    std::string bytes = good;
    bytes.replace(0, 4, Int32s({size}));
    EXPECT_FALSE(PackedTreeView::OfMapping(bytes.data(), bytes.size())) << size;
  }
}

}  // namespace
}  // namespace cadrelle

#include "support/text/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace cadrelle {
namespace {

TEST(Crc32, StandardCheckValuesAndContinuation) {
  EXPECT_EQ(Crc32Update(0, std::string_view("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32Update(0, std::string_view()), 0u);
  // Continuing from a previous value equals one pass over the whole.
  EXPECT_EQ(Crc32Update(Crc32Update(0, std::string_view("12345")), std::string_view("6789")),
            0xCBF43926u);
  EXPECT_EQ(Crc32OfText(std::string_view("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32OfText(std::wstring_view(L"123456789")), 0xCBF43926u);
}

// Long inputs go in eight bytes at a time: every length and every start against the CRC taken
// one bit at a time, and every split of a continuation.
TEST(Crc32, EightBytesAtATimeAgreesBitByBit) {
  auto bitwise = [](std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
  };
  std::string data;
  for (int i = 0; i < 300; ++i) data += static_cast<char>((i * 131 + 7) & 0xFF);
  for (std::size_t start = 0; start < 9; ++start)
    for (std::size_t length = 0; start + length <= data.size(); ++length) {
      const std::string_view bytes(data.data() + start, length);
      ASSERT_EQ(Crc32OfText(bytes), bitwise(bytes)) << start << "+" << length;
    }
  const std::string_view all(data);
  for (std::size_t split = 0; split <= all.size(); ++split)
    ASSERT_EQ(Crc32Update(Crc32Update(0, all.substr(0, split)), all.substr(split)), bitwise(all)) << split;
}

// A CRC joined from two parts' CRCs is the CRC of the parts read one after the other: every
// split of texts of many lengths, empty parts and one long tail among them.
TEST(Crc32, CombinedFromTwoPartsAgreesWithOnePass) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 167 + 11) & 0xFF);
  const std::string_view all(data);
  struct Case {
    std::size_t length;
    std::size_t step;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{9, 1}, Case{64, 1}, Case{300, 7}, Case{2437, 97}, Case{5000, 499}}) {
    const std::string_view whole = all.substr(0, c.length);
    for (std::size_t split = 0; split <= whole.size(); split += c.step) {
      const std::string_view head = whole.substr(0, split), tail = whole.substr(split);
      ASSERT_EQ(Crc32Combine(Crc32OfText(head), Crc32OfText(tail), Crc32ShiftOver(tail.size())), Crc32OfText(whole))
          << c.length << " split at " << split;
    }
  }
  // Over nothing, the first CRC is kept as it is.
  EXPECT_EQ(Crc32ShiftOver(0), 0x80000000u);
  EXPECT_EQ(Crc32Combine(0xCBF43926u, 0, Crc32ShiftOver(0)), 0xCBF43926u);
}

TEST(Crc32, NoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(Crc32OfTextNoCase(std::string_view("")), 0u);
  EXPECT_EQ(Crc32OfTextNoCase(std::string_view("alpha")), Crc32OfText(std::string_view("ALPHA")));
  EXPECT_EQ(Crc32OfTextNoCase(std::wstring_view(L"Alpha")), Crc32OfTextNoCase(std::string_view("ALPHA")));
  // Bytes outside a-z are left alone: accented letters and the characters next to the range.
  EXPECT_NE(Crc32OfTextNoCase(std::string_view("\xE9")), Crc32OfTextNoCase(std::string_view("\xC9")));
  EXPECT_EQ(Crc32OfTextNoCase(std::string_view("{`}")), Crc32OfText(std::string_view("{`}")));
}

}  // namespace
}  // namespace cadrelle

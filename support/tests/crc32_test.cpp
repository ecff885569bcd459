#include "support/text/crc32.h"

#include <gtest/gtest.h>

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

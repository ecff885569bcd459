// The word-at-a-time byte searches against std::string_view, whose answers they must give:
// on generated texts over a few letters (so that partial matches abound), with NULs, bytes
// above 127 and neighbours of the searched bytes (which the word tests flag falsely), at every
// alignment, and with the searched bytes lying just past the end of the text, where a search
// that reads too far would find them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "support/text/byte_search.h"

namespace cadrelle {
namespace {

TEST(ByteSearch, AnswersAsStringViewOnGeneratedTexts) {
  std::mt19937 random(20261215);
  // 'a' ^ 1 is '`': a byte one off the searched one is what the word test flags falsely.
  const std::string letters("ab`\0\x01\x80\xFF", 7);
  auto text = [&](int shortest, int longest) {
    std::string t(std::uniform_int_distribution<int>(shortest, longest)(random), ' ');
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    for (char& c : t) c = letters[letter(random)];
    return t;
  };
  int contained = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string part = text(0, 9);
    // The text stands at any alignment inside a buffer that goes on with the part itself.
    const std::string before = text(0, 7);
    const std::string buffer = before + text(0, 40) + part + part;
    const std::string_view whole(buffer);
    const std::string_view subject = whole.substr(before.size(), buffer.size() - before.size() - 2 * part.size());
    // Half of the parts are taken from the text, so that both answers are common.
    const std::string_view asked =
        (i % 2 == 0 && !subject.empty())
            ? subject.substr(i % subject.size(), std::min<std::size_t>(part.size(), subject.size() - i % subject.size()))
            : std::string_view(part);
    const bool expected = subject.find(asked) != std::string_view::npos;
    contained += expected;
    ASSERT_EQ(ContainsBytes(subject, asked), expected) << "case " << i;
    ASSERT_EQ(SameBytes(subject, asked), subject == asked) << "case " << i;
    ASSERT_EQ(SameBytes(subject.substr(0, asked.size()), asked), subject.substr(0, asked.size()) == asked)
        << "case " << i;
    for (const char byte : letters) ASSERT_EQ(FindByte(subject, byte), subject.find(byte)) << "case " << i;
    ASSERT_EQ(AllSevenBit(subject),
              std::none_of(subject.begin(), subject.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
        << "case " << i;
  }
  EXPECT_GT(contained, 8000);
  EXPECT_LT(contained, 19000);
}

}  // namespace
}  // namespace cadrelle

// Language texts with placeholders: each "%d" and "%s" takes its argument in order when the
// kinds agree; every other "%" is the translator's text and stays.
#include "foundation/languages/text_format.h"

#include <gtest/gtest.h>

#include "support/text/encoding.h"

namespace cadrelle {
namespace {

TEST(TextFormat, FillsTypedArgumentsInOrderAndLeavesOtherPercentSigns) {
  struct Case {
    const wchar_t* format;
    std::initializer_list<TextArgument> arguments;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"%n%s%x", {std::wstring_view(L"a")}, L"%na%x"},
      {L"Error at position %d: %s", {std::int64_t{4}, std::wstring_view(L"missing )")}, L"Error at position 4: missing )"},
      {L"Group #%d", {std::int64_t{-2}}, L"Group #-2"},
      {L"%s and %s", {std::wstring_view(L"one")}, L"one and %s"},
      {L"%s", {std::int64_t{7}}, L"%s"},
      {L"%d%%d", {std::int64_t{1}, std::int64_t{2}}, L"1%2"},
      {L"100%", {std::wstring_view(L"x")}, L"100%"},
      {L"%s", {std::wstring_view(L"%d")}, L"%d"},
      {L"no placeholders", {}, L"no placeholders"},
      {L"%S %D %5d", {std::int64_t{1}}, L"%S %D %5d"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.arguments), c.expected) << WideToUtf8(c.format);
}

}  // namespace
}  // namespace cadrelle

#include <gtest/gtest.h>

#include "support/text/brace_lists.h"
#include "support/text/hex_text.h"
#include "support/text/small_conversions.h"

namespace cadrelle {
namespace {

using Parts = TOneArrayOfAnsiString;

TEST(SplitOutsideBraces, Cases) {
  struct Case {
    const char* text;
    char delimiter;
    bool keepEmpty;
    Parts parts;
  };
  const Case cases[] = {
      {"  a\\b{c\\d}\\e ", '\\', false, {"a", "b{c\\d}", "e"}},
      {"\\a\\b", '\\', false, {"a", "b"}},
      {"\\a\\b", '\\', true, {"", "a", "b"}},
      {"a\\\\b\\", '\\', true, {"a", "", "b", ""}},
      {"a\\\\b\\", '\\', false, {"a", "b"}},
      // An unbalanced brace protects nothing.
      {"x{y\\z", '\\', false, {"x{y", "z"}},
      // Nesting is counted; parts are not trimmed inside.
      {"p={a\\{b\\c}\\d} ; q", ';', false, {"p={a\\{b\\c}\\d} ", " q"}},
      {"a{x;y}{p;q};r", ';', false, {"a{x;y}{p", "q}", "r"}},  // only the first group counts
      {"a}b;c", ';', false, {"a}b", "c"}},
      {"{a;b}", ';', false, {"{a;b}"}},
      {"no delimiter", ';', false, {"no delimiter"}},
      {"", ';', true, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Parts parts{"stale"};
    EXPECT_EQ(SplitOutsideBraces(c.text, parts, c.delimiter, c.keepEmpty),
              static_cast<int>(c.parts.size()));
    EXPECT_EQ(parts, c.parts);
  }
  // Without a part the out list is left as it was.
  Parts parts{"stale"};
  EXPECT_EQ(SplitOutsideBraces("  \\\\ ", parts, '\\', false), 0);
  EXPECT_EQ(parts, Parts{"stale"});
  TOneArrayOfString wide;
  EXPECT_EQ(SplitOutsideBraces(L"a;{b;\x00e9};c", wide, L';', false), 3);
  EXPECT_EQ(wide[1], L"{b;\x00e9}");
}

TEST(SplitOutsideBraces, AdversarialBracesStayLinear) {
  // Thousands of unbalanced groups and a deep nest: split without recursion and in one pass.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "{a\\";
  Parts parts;
  EXPECT_EQ(SplitOutsideBraces(text, parts, '\\', false), 20000);
  const std::string deep = std::string(100000, '{') + "x\\y" + std::string(100000, '}') + "\\z";
  EXPECT_EQ(SplitOutsideBraces(deep, parts, '\\', false), 2);
  EXPECT_EQ(parts[1], "z");
  EXPECT_EQ(FindClosingBrace(deep, 0), deep.size() - 3);
  EXPECT_EQ(FindClosingBrace(deep, 1), deep.size() - 4);
}

TEST(FindClosingBrace, Positions) {
  EXPECT_EQ(FindClosingBrace("a{b{c}d}e", 1), 7u);
  EXPECT_EQ(FindClosingBrace("a{b{c}d}e", 3), 5u);
  EXPECT_EQ(FindClosingBrace("{{}", 0), std::string_view::npos);
  EXPECT_EQ(FindClosingBrace("{}", 5), std::string_view::npos);
  EXPECT_EQ(FindClosingBrace("a}", 0), std::string_view::npos);
  EXPECT_EQ(FindClosingBrace(L"{\x4e2d}", 0), 2u);
}

TEST(SplitNameValueList, RowsAndLookups) {
  TTwoArrayOfAnsiString rows{{"stale", "row"}};
  EXPECT_EQ(SplitNameValueList("a = 1 \\b={x\\y}\\c", rows, '\\', '='), 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (BasicNameValue<std::string>{"a", "1 "}));
  EXPECT_EQ(rows[1], (BasicNameValue<std::string>{"b", "x\\y"}));
  // One pair of braces goes, an inner pair stays; an empty value stays empty; the first
  // separator splits.
  EXPECT_EQ(SplitNameValueList("n={{v}}\\e=\\k=a=b", rows, '\\', '='), 3);
  EXPECT_EQ(rows[0].value, "{v}");
  EXPECT_EQ(rows[1], (BasicNameValue<std::string>{"e", ""}));
  EXPECT_EQ(rows[2], (BasicNameValue<std::string>{"k", "a=b"}));
  EXPECT_EQ(SplitNameValueList("", rows, '\\', '='), 0);
  EXPECT_TRUE(rows.empty());

  std::string value = "untouched";
  EXPECT_TRUE(GetListValue("A=1;B=2", "b", ';', '=', value));
  EXPECT_EQ(value, "2");
  EXPECT_FALSE(GetListValue("A=1;B=2", "c", ';', '=', value));
  EXPECT_EQ(value, "");
  // Only ASCII letters fold.
  EXPECT_FALSE(GetListValue("\xC9=1", "\xE9", ';', '=', value));

  SplitNameValueList("x=1;X=2", rows, ';', '=');
  value = "untouched";
  EXPECT_FALSE(FindPairValue(rows, "y", value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(FindPairValue(rows, "x", value));
  EXPECT_EQ(value, "1");

  std::wstring wide;
  EXPECT_TRUE(GetListValue(L"file=a.ini\\path={C:\\x}", L"PATH", L'\\', L'=', wide));
  EXPECT_EQ(wide, L"C:\\x");
}

TEST(RemoveOuterBraces, Cases) {
  EXPECT_EQ(RemoveOuterBraces("{a}"), "a");
  EXPECT_EQ(RemoveOuterBraces("{{a}}"), "{a}");
  EXPECT_EQ(RemoveOuterBraces("{}"), "");
  EXPECT_EQ(RemoveOuterBraces("{"), "{");
  EXPECT_EQ(RemoveOuterBraces("{a"), "{a");
  EXPECT_EQ(RemoveOuterBraces(L"{\x4e2d}"), L"\x4e2d");
}

// Every value with a form reads back unchanged as the value of a pair between others.
TEST(DescriptorValueText, ValuesReadBackFromTheirPair) {
  struct Case {
    const char* value;
    const char* written;  // nullptr: no form carries it
  };
  const Case cases[] = {{"plain", "plain"},       {"", ""},
                        {"a\\b", "{a\\b}"},       {"k=v", "{k=v}"},
                        {"{a}{b}", "{{a}{b}}"},   {" edge\t", "{ edge\t}"},
                        {"a{b", nullptr},         {"a}b{", nullptr},
                        {"}", nullptr}};
  for (const auto& c : cases) {
    const std::optional<std::string> written = DescriptorValueText(c.value);
    if (!c.written) {
      EXPECT_FALSE(written) << c.value;
      continue;
    }
    ASSERT_TRUE(written) << c.value;
    EXPECT_EQ(*written, c.written);
    std::string value = "unset";
    EXPECT_TRUE(GetListValue("\\a=1\\v=" + *written + "\\z=2", "v", '\\', '=', value)) << c.value;
    EXPECT_EQ(value, c.value);
  }
}

TEST(HexText, EncodeAndDecode) {
  EXPECT_EQ(AnsiBytesToHex(std::string("\x00\x7F\xAB z", 5)), "007FAB207A");
  EXPECT_EQ(AnsiBytesToHex(""), "");
  EXPECT_EQ(WideBytesToHex(L"A\x4e2d"), "41002D4E");
  EXPECT_EQ(WideBytesToHex(L""), "");
  EXPECT_EQ(StringToHex(L"Hi"), "4869");
  struct Case {
    const char* hex;
    std::string bytes;
  };
  const Case cases[] = {
      {"41G2", std::string("A\0", 2)},
      {"4a4B", "JK"},
      {"414", "A"},                              // a last odd digit is ignored
      {"zz41", std::string("\0\0", 2)},          // decoding stops at the first bad pair
      {"", ""},
      {"4", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToAnsiBytes(c.hex), c.bytes) << c.hex;
  EXPECT_EQ(HexToAnsiString(L"6869"), "hi");
  EXPECT_EQ(HexToAnsiBytes(AnsiBytesToHex("round\xFFtrip")), "round\xFFtrip");
}

TEST(SmallConversions, Cases) {
  TIntegers v{1, 2, 3};
  InsertInteger(v, 9, 3);
  EXPECT_EQ(v, (TIntegers{1, 2, 3}));
  InsertInteger(v, 9, -1);
  EXPECT_EQ(v, (TIntegers{1, 2, 3, 9}));
  InsertInteger(v, 0, 0);
  EXPECT_EQ(v, (TIntegers{0, 1, 2, 3, 9}));
  EXPECT_EQ(LowerCaseAsciiRaw("AbZ@[\xC9"), "abz@[\xC9");
  EXPECT_EQ(GetXLParam(0x0002FFFF), -1);
  EXPECT_EQ(GetYLParam(0x0002FFFF), 2);
  EXPECT_EQ(GetYLParam(static_cast<std::intptr_t>(0x8000) << 16), -32768);
}

}  // namespace
}  // namespace cadrelle

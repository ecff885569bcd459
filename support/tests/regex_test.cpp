#include "support/regex/regex.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/regex/regex_impl.h"
#include "support/tests/regex_test_support.h"

namespace cadrelle {
namespace {

using C = TRegCompileOption;
using M = TRegMatchOption;

class Regex : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(IsPcreAvailable()); }
};

TEST_F(Regex, MatchesTable) {
  struct Case {
    const char* pattern;
    TRegCompileOptions options;
    const char* subject;
    std::int32_t start;
    TRegMatchOptions matchOptions;
    std::int32_t index;  // -1: no match
    std::int32_t length;
  };
  const Case cases[] = {
      {"a(b)?c", {}, "xac", 0, {}, 1, 2},
      {"b", {}, "abcb", 2, {}, 3, 1},
      {"$", {}, "abc", 3, {}, 3, 0},        // start at the end still searches
      {"x*", {}, "abc", 4, {}, -1, 0},      // one past the end does not
      {"a", {}, "abc", -1, {}, -1, 0},
      {"ABC", C::rcoIgnoreCase, "xabc", 0, {}, 1, 3},
      {"ABC", {}, "xabc", 0, {}, -1, 0},
      {"^b", C::rcoMultiLine, "a\nb", 0, {}, 2, 1},
      {"^b", {}, "a\nb", 0, {}, -1, 0},
      {"a.b", C::rcoSingleLine, "a\nb", 0, {}, 0, 3},
      {"a.b", {}, "a\nb", 0, {}, -1, 0},
      {"a b  c # note", C::rcoIgnorePatternWhitespace, "xabc", 0, {}, 1, 3},
      {"a+", C::rcoUngreedy, "aaa", 0, {}, 0, 1},
      {"b", C::rcoAnchored, "ab", 0, {}, -1, 0},
      {"a$", C::rcoDollarEndOnly, "a\n", 0, {}, -1, 0},
      {"a$", {}, "a\n", 0, {}, 0, 1},
      {"b", {}, "ab", 0, M::rmoAnchored, -1, 0},
      {"^a", {}, "a", 0, M::rmoNotBOL, -1, 0},
      {"a$", {}, "a", 0, M::rmoNotEOL, -1, 0},
      {"x*", {}, "ab", 0, M::rmoNotEmpty, -1, 0},
      {"x*", {}, "ab", 0, {}, 0, 0},
      {"^.$", C::rcoUTF8, "\xC3\xA9", 0, {}, 0, 2},
      {"^..$", {}, "\xC3\xA9", 0, {}, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " / " << c.subject << " @" << c.start);
    const IRegexPtr regex = NewRegexEx(c.pattern, c.options);
    const IMatchPtr match = regex->Match(c.subject, c.start, c.matchOptions);
    EXPECT_EQ(match->GetMatched(), c.index >= 0);
    EXPECT_EQ(regex->IsMatch(c.subject, c.start, c.matchOptions), c.index >= 0);
    EXPECT_EQ(match->GetIndex(), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(match->GetLength(), c.length);
      EXPECT_EQ(match->GetValue(), std::string(c.subject).substr(c.index, c.length));
    } else {
      EXPECT_EQ(match->GetValue(), "");
      EXPECT_EQ(match->GetGroups()->GetCount(), 0);
    }
  }
}

TEST_F(Regex, SubjectsAreBytesWithTheirLength) {
  const std::string subject("a\0c", 3);
  const IMatchPtr match = NewRegex("c")->Match(subject);
  ASSERT_TRUE(match->GetMatched());
  EXPECT_EQ(match->GetIndex(), 2);
  EXPECT_EQ(match->GetGroups()->GetItem(-1)->GetValue(), std::string("a\0", 2));
}

TEST_F(Regex, GroupsOfAMatch) {
  const IMatchPtr match = NewRegex("a(b)?c")->Match("xac");
  ASSERT_TRUE(match->GetMatched());
  const auto groups = match->GetGroups();
  EXPECT_EQ(groups->GetCount(), 2);
  EXPECT_EQ(groups->GetItem(0)->GetValue(), "ac");
  EXPECT_FALSE(groups->GetItem(1)->GetMatched());
  EXPECT_EQ(groups->GetItem(1)->GetValue(), "");
  EXPECT_EQ(groups->GetItem(1)->GetIndex(), -1);
  EXPECT_EQ(groups->GetItem(-1)->GetValue(), "x");
  EXPECT_TRUE(groups->GetItem(-2)->GetMatched());
  EXPECT_EQ(groups->GetItem(-2)->GetValue(), "");
  EXPECT_EQ(groups->GetItem(-2)->GetIndex(), 3);
  EXPECT_FALSE(groups->GetItem(2)->GetMatched());
  EXPECT_FALSE(groups->GetItem(-3)->GetMatched());

  // A group stays usable after its match is dropped.
  IMatchPtr other = NewRegex("(b+)")->Match("abbc");
  const ICaptureGroupPtr group = other->GetGroups()->GetItem(1);
  other.reset();
  EXPECT_EQ(group->GetValue(), "bb");
}

TEST_F(Regex, NamedGroups) {
  const IRegexPtr regex = NewRegex(R"((?<Year>\d{4})-(?<month>\d\d))");
  EXPECT_EQ(regex->GetNamedGroupCount(), 2);
  // In name order, letter case ignored.
  EXPECT_EQ(regex->GetNamedGroup(0).Name, "month");
  EXPECT_EQ(regex->GetNamedGroup(0).Index, 2);
  EXPECT_EQ(regex->GetNamedGroup(1).Name, "Year");
  EXPECT_EQ(regex->GetNamedGroup(1).Index, 1);

  const auto groups = regex->Match("on 2024-05")->GetGroups();
  EXPECT_EQ(groups->GetItemByName("year")->GetValue(), "2024");
  EXPECT_EQ(groups->GetItemByName("MONTH")->GetValue(), "05");
  try {
    groups->GetItemByName("day");
    ADD_FAILURE() << "no error";
  } catch (const ERegexBadGroupName& e) {
    EXPECT_STREQ(e.what(), "Invalid group name 'day'");
  }
  // A pattern without names has none to find.
  EXPECT_THROW(NewRegex("(a)")->Match("a")->GetGroups()->GetItemByName("a"), ERegexBadGroupName);
  // Names the library accepts twice cannot be told apart here: refused.
  EXPECT_THROW(NewRegex("(?J)(?<n>a)|(?<n>b)"), ERegexException);
  EXPECT_THROW(NewRegex("(?J)(?<n>a)|(?<N>b)"), ERegexException);
  // Without automatic capture, only named groups count.
  EXPECT_EQ(NewRegexEx("(a)(?<n>b)", C::rcoNoAutoCapture)->GetCaptureCount(), 1);
}

TEST_F(Regex, CompileErrorsNameThePatternAndPosition) {
  struct Case {
    const char* pattern;
    const char* prefix;
  };
  const Case cases[] = {
      {"a(b", "Invalid Pattern 'a(b': error at position 3: "},
      {"*a", "Invalid Pattern '*a': error at position 0: "},
      {"[z-a]", "Invalid Pattern '[z-a]': error at position 3: "},
      {"(?<n", "Invalid Pattern '(?<n': error at position "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    try {
      NewRegex(c.pattern);
      ADD_FAILURE() << "compiled";
    } catch (const ERegexException& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
      EXPECT_GT(message.size(), std::string(c.prefix).size()) << "library text missing";
    }
  }
}

TEST_F(Regex, InformationAboutThePattern) {
  const IRegexPtr regex = NewRegex(R"((a)(b)\2c)");
  EXPECT_EQ(regex->GetCaptureCount(), 2);
  EXPECT_EQ(regex->GetBackRefMax(), 2);
  EXPECT_EQ(regex->GetFirstChar(), 'a');
  EXPECT_EQ(regex->GetLastLiteral(), 'c');
  EXPECT_GT(regex->GetCompiledSize(), 0);
  EXPECT_EQ(regex->GetPattern(), R"((a)(b)\2c)");
  EXPECT_EQ(regex->GetLocale(), "C");
  EXPECT_TRUE(regex->GetOptions().Empty());
  EXPECT_LT(NewRegex("a|b")->GetFirstChar(), 0);
  // Options the pattern sets itself and the anchoring the compiler deduces are read back.
  EXPECT_EQ(NewRegex("(*UTF8)abc")->GetOptions(), TRegCompileOptions(C::rcoUTF8));
  EXPECT_TRUE(NewRegex("^abc")->GetOptions().Contains(C::rcoAnchored));
  const TRegCompileOptions all = {C::rcoIgnoreCase, C::rcoMultiLine, C::rcoSingleLine,
                                  C::rcoUngreedy, C::rcoExtra, C::rcoDollarEndOnly,
                                  C::rcoFirstLine, C::rcoNoAutoCapture};
  EXPECT_EQ(NewRegexEx("x", all)->GetOptions(), all);
}

TEST_F(Regex, StudiesOnlyWhenItHelps) {
  struct Case {
    const char* pattern;
    bool studied;
  };
  for (const Case& c : {Case{"^abc", false}, Case{"abc", false}, Case{"a|b", true},
                        Case{"[ab]c", true}}) {
    SCOPED_TRACE(c.pattern);
    const IRegexPtr regex = NewRegex(c.pattern);
    EXPECT_EQ(dynamic_cast<const TRegex&>(*regex).IsStudied(), c.studied);
    EXPECT_TRUE(regex->IsMatch(c.studied ? "xbc" : "abc"));
  }
}

TEST_F(Regex, Locales) {
  // "C" with one category builds tables through the library and behaves as "C".
  const IRegexPtr ctype = NewRegexEx("ABC", C::rcoIgnoreCase, "C", TRegexLocaleCategory::RXLC_CTYPE);
  EXPECT_EQ(ctype->GetLocale(), "C");
  EXPECT_TRUE(ctype->IsMatch("xabc"));
  try {
    NewRegexEx("a", {}, "no-such-locale", TRegexLocaleCategory::RXLC_ALL);
    ADD_FAILURE() << "no error";
  } catch (const EBadRegexLocale& e) {
    EXPECT_STREQ(e.what(), "Invalid locale string no-such-locale or invalid locale category 0");
  }
  EXPECT_THROW(NewRegexEx("a", {}, "C", static_cast<TRegexLocaleCategory>(42)), EBadRegexLocale);
}

TEST_F(Regex, ErrorCodesHaveTheirNames) {
  EXPECT_EQ(PcreErrorMessage(-1), "PCRE_ERROR_NOMATCH");
  EXPECT_EQ(PcreErrorMessage(-10), "PCRE_ERROR_BADUTF8");
  EXPECT_EQ(PcreErrorMessage(-20), "PCRE_ERROR_DFA_RECURSE");
  EXPECT_EQ(PcreErrorMessage(-8), "Unknown PCRE error code -8");
  EXPECT_EQ(PcreErrorMessage(-21), "Unknown PCRE error code -21");
  // A library error during a match surfaces with its name.
  try {
    NewRegexEx("a", C::rcoUTF8)->IsMatch("\xFF" "a");
    ADD_FAILURE() << "no error";
  } catch (const ERegexException& e) {
    EXPECT_STREQ(e.what(), "PCRE_ERROR_BADUTF8");
  }
}

}  // namespace
}  // namespace cadrelle

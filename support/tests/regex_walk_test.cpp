#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/regex/regex.h"
#include "support/regex/pcre_library.h"

namespace cadrelle {
namespace {

using C = TRegCompileOption;

struct Found {
  std::int32_t index, length;
  bool operator==(const Found&) const = default;
};

std::vector<Found> AllMatches(const IRegexPtr& regex, const std::string& subject) {
  std::vector<Found> found;
  const auto matches = regex->Matches(subject);
  for (std::int32_t i = 0; i < matches->GetCount(); ++i)
    found.push_back({matches->GetItem(i)->GetIndex(), matches->GetItem(i)->GetLength()});
  return found;
}

std::vector<std::string> Pieces(const IStringCollectionPtr& pieces) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < pieces->GetCount(); ++i) out.push_back(pieces->GetString(i));
  return out;
}

class RegexWalk : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(IsPcreAvailable()); }
};

TEST_F(RegexWalk, MatchesTable) {
  struct Case {
    const char* pattern;
    TRegCompileOptions options;
    std::string subject;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"x*", {}, "ab", {{0, 0}, {1, 0}, {2, 0}}},
      {"(?=b)", {}, "ab", {{1, 0}}},
      {R"(\d+)", {}, "a1b22", {{1, 1}, {3, 2}}},
      {"a*", {}, "baac", {{0, 0}, {1, 2}, {3, 0}, {4, 0}}},
      {"z", {}, "abc", {}},
      {"", {}, "", {{0, 0}}},
      // In UTF-8 mode an empty match moves on by a whole character, not into its middle.
      {"x*", C::rcoUTF8, "\xC3\xA9", {{0, 0}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + (" / " + c.subject));
    EXPECT_EQ(AllMatches(NewRegexEx(c.pattern, c.options), c.subject), c.expected);
  }
}

TEST_F(RegexWalk, GrepCallsBackInOrderAndStopsOnAnError) {
  const IRegexPtr regex = NewRegex("[a-z]+");
  std::vector<std::string> seen;
  regex->Grep("ab, cd; ef", [&](const IMatchPtr& m) { seen.push_back(m->GetValue()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "cd", "ef"}));
  regex->Grep("ab", TRegexMatchEvent());  // nothing to call: nothing happens
  seen.clear();
  EXPECT_THROW(regex->Grep("ab cd", [&](const IMatchPtr& m) {
    seen.push_back(m->GetValue());
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(RegexWalk, ReplaceTokens) {
  struct Case {
    const char* pattern;
    const char* subject;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {R"(\d+)", "a1b22", "<$&>", "a<1>b<22>"},
      {R"(\d+)", "a1b22", "$''", "ab22b"},
      {R"(\d+)", "a1b22", "[$`]", "a[a]b[a1b]"},
      {R"(\d+)", "a1b22", "$$", "a$b$"},
      {R"(\d+)", "a1b22", "$_", "aa1b22ba1b22"},
      {R"(\d+)", "a1b22", "$x$'$", "a$x$'$b$x$'$"},  // no token: copied
      {R"(\d+)", "a1b22", "${oops", "a${oopsb${oops"},
      {"(a)(b)?", "ab a", "[$2|$1]", "[b|a] [|a]"},  // a group left out gives nothing
      {"(a)(b)?", "ab a", "$0$+", "abb a"},
      {"x", "axb", "$+", "axb"},                     // no groups: the whole match
      {R"((?<word>\w+)@)", "me@host", "${WORD} at ", "me at host"},
      {"(a)", "aa", "$01", "aa"},
      {"q", "abc", "$&$&", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " / " << c.subject << " / " << c.replacement);
    EXPECT_EQ(NewRegex(c.pattern)->Replace(c.subject, c.replacement), c.expected);
  }
}

TEST_F(RegexWalk, ReplaceErrors) {
  const IRegexPtr regex = NewRegex("(a)(b)");
  try {
    regex->Replace("xab", "$5");
    ADD_FAILURE() << "no error";
  } catch (const ERegexInvalidSubstitutionGroup& e) {
    EXPECT_STREQ(e.what(), "Invalid substitution variable $5");
  }
  EXPECT_THROW(regex->Replace("xab", "$3"), ERegexInvalidSubstitutionGroup);
  EXPECT_EQ(regex->Replace("xab", "$2"), "xb");
  EXPECT_THROW(regex->Replace("xab", "${name}"), ERegexBadGroupName);
  EXPECT_THROW(regex->Replace("xab", "$99999999999"), std::out_of_range);
  // Without a match no token is looked at.
  EXPECT_EQ(regex->Replace("xyz", "$9"), "xyz");
}

TEST_F(RegexWalk, ReplaceWithAnEvaluator) {
  const IRegexPtr regex = NewRegex("[a-z]+");
  EXPECT_EQ(regex->Replace("ab-cd", [](const IMatchPtr& m) { return "<" + m->GetValue() + ">"; }),
            "<ab>-<cd>");
  EXPECT_EQ(regex->Replace("ab-cd", TRegexMatchEvaluator()), "ab-cd");
  EXPECT_EQ(NewRegex("x*")->Replace("ab", [](const IMatchPtr&) { return std::string("-"); }),
            "-a-b-");
  EXPECT_THROW(regex->Replace("ab", [](const IMatchPtr&) -> std::string { throw std::runtime_error("x"); }),
               std::runtime_error);
}

TEST_F(RegexWalk, SplitTable) {
  struct Case {
    const char* pattern;
    const char* subject;
    TRegSplitOptions options;
    std::vector<std::string> expected;
  };
  const auto include = TRegSplitOptions(TRegSplitOption::rsoIncludeSeparators);
  const Case cases[] = {
      {",", "a,,b", {}, {"a", "", "b"}},
      {"(,)", "a,,b", {}, {"a", ",", "", ",", "b"}},
      {"(,)", "a,,b", include, {"a", ",", ",", "", ",", ",", "b"}},
      {",", "a,,b", include, {"a", ",", "", ",", "b"}},
      {",", "abc", {}, {"abc"}},
      {",", ",a,", {}, {"", "a", ""}},
      {",", "", {}, {""}},
      {"(a)|(b)", "xbx", {}, {"x", "b", "x"}},  // a group that took no part adds nothing
      {"x*", "ab", {}, {"", "a", "b", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " / " << c.subject);
    EXPECT_EQ(Pieces(NewRegex(c.pattern)->Split(c.subject, c.options)), c.expected);
  }
}

TEST_F(RegexWalk, SplitKeepsBytesThatAreNotAnsi) {
  // UTF-8 text must come back byte for byte, whatever the ANSI code page.
  const std::string text = "\xE2\x82\xAC;\xF0\x9F\x98\x80";
  EXPECT_EQ(Pieces(NewRegexEx(";", C::rcoUTF8)->Split(text)),
            (std::vector<std::string>{"\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
}

TEST_F(RegexWalk, DfaMatch) {
  const IRegexPtr regex = NewRegex("a+");
  const auto all = regex->DfaMatch("aaa");
  ASSERT_EQ(all->GetCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all->GetItem(i)->GetIndex(), 0);
    EXPECT_EQ(all->GetItem(i)->GetLength(), 3 - i);
  }
  const auto shortest = regex->DfaMatch("aaa", TRegMatchOption::rmoDfaShortest);
  ASSERT_EQ(shortest->GetCount(), 1);
  EXPECT_EQ(shortest->GetItem(0)->GetLength(), 1);

  const auto inside = NewRegex("b+")->DfaMatch("abbc", 1);
  ASSERT_EQ(inside->GetCount(), 2);
  EXPECT_EQ(inside->GetItem(0)->GetValue(), "bb");
  EXPECT_EQ(inside->GetItem(-1)->GetValue(), "a");
  EXPECT_EQ(inside->GetItem(-2)->GetValue(), "c");

  EXPECT_EQ(regex->DfaMatch("bbb")->GetCount(), 0);
  EXPECT_EQ(regex->DfaMatch("aaa", 4)->GetCount(), 0);
  EXPECT_EQ(regex->DfaMatch("aaa", -1)->GetCount(), 0);
  EXPECT_EQ(regex->DfaMatch("aaa", 3)->GetCount(), 0);
  // Items keep their collection alive.
  IDfaMatchPtr item = NewRegex("b+")->DfaMatch("abb")->GetItem(0);
  EXPECT_EQ(item->GetValue(), "bb");
}

}  // namespace
}  // namespace cadrelle

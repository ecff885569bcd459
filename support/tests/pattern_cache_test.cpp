#include "support/regex/pattern_cache.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/regex/pcre_library.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

class PatternCache : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(IsPcreAvailable()); }
};

TEST_F(PatternCache, MatchesTable) {
  struct Case {
    const char* pattern;
    const char* caption;
    bool matches;
  };
  // A long caption walked by a repeated group stays well inside the recursion limit.
  std::string longCaption;
  for (int i = 0; i < 60; ++i) longCaption += "word ";
  longCaption += "end";
  const Case cases[] = {
      {"Notepad$", "notes.txt - Notepad", true},
      {R"(^(?:\w+ )*end$)", longCaption.c_str(), true},
      {"^notes", "notes.txt - Notepad", true},
      {"(?i)NOTEPAD", "notes.txt - Notepad", true},
      {"Word$", "notes.txt - Notepad", false},
      {"a(b", "a(b", false},        // does not compile: no match, no exception
      {"[z-a]", "anything", false},
      {"", "anything", true},
  };
  RegexPatternCache cache;
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.pattern << " / " << c.caption << " round " << round);
      EXPECT_EQ(cache.Matches(c.pattern, c.caption), c.matches);
    }
  // Each pattern, broken ones included, was compiled once.
  EXPECT_EQ(cache.Size(), std::size(cases));
}

TEST_F(PatternCache, AnswersInAnyOrderOfQuestions) {
  // The rule matcher asks in rule order, window after window; other callers ask in any order.
  // Patterns of one length, and one a prefix of another, must never answer for each other.
  const std::vector<std::string> patterns = {"^ab$", "^cd$", "^ab", "^abc$", "x|y", "a(b", "^cd"};
  const std::vector<std::string> subjects = {"ab", "cd", "abc", "cdx", "y"};
  const std::vector<std::vector<std::size_t>> orders = {
      {0, 1, 2, 3, 4, 5, 6},  // first use: rule order
      {0, 1, 2, 3, 4, 5, 6},  // the same order again
      {6, 5, 4, 3, 2, 1, 0},  // reversed
      {0, 2, 4, 6, 1, 3, 5},  // every other one
      {3, 3, 1, 1, 0, 6},     // the same pattern twice in a row
      {2, 3, 4, 0, 1},        // a walk that starts in the middle
  };
  RegexPatternCache cache;
  for (std::size_t o = 0; o < orders.size(); ++o)
    for (const auto& subject : subjects)
      for (std::size_t i : orders[o]) {
        bool expected = false;
        try {
          expected = NewRegex(patterns[i])->IsMatch(subject);
        } catch (const ERegexException&) {
        }
        SCOPED_TRACE(::testing::Message() << "order " << o << ", " << patterns[i] << " / " << subject);
        EXPECT_EQ(cache.Matches(patterns[i], subject), expected);
      }
  EXPECT_EQ(cache.Size(), patterns.size());
}

TEST_F(PatternCache, ACaptionRefusedByItsFirstByteIsOneTheSearchRefuses) {
  // The cache refuses some captions of an anchored pattern by their first byte without a
  // search. Each pattern below is one where a careless refusal would lose a match: every answer
  // must be the search's own.
  const std::vector<std::string> patterns = {
      "^Report 1 - (Draft|Final)$",  // the rules' usual form: a literal start
      "^(?i)report",                 // a first letter of either case
      "^(Draft|Final)",              // no single first byte: the study's start bytes
      "^[a-c]x",
      "^abc|def",    // only one branch is anchored: "def" matches anywhere
      "^abc|^def",   // anchored in every branch, with two starts
      "\\A12",       // anchored without a "^"
      "^a?",         // matches an empty caption
      "^(?=R)\\w+",  // a look-ahead before the first byte
      "^\\d+",
      "^\xC4rger",  // a first byte above 127
      "^$",
  };
  const std::vector<std::string> subjects = {"",        "Report 1 - Final", "report 1", "REPORT", "Draft",
                                             "final",   "bx",               "dx",       "xdef",   "def",
                                             "abc",     "Rx",               "123",      "\xC4rger", "\xE4rger"};
  RegexPatternCache cache;
  for (int round = 0; round < 2; ++round)
    for (const auto& pattern : patterns)
      for (const auto& subject : subjects) {
        SCOPED_TRACE(::testing::Message() << pattern << " / " << subject << " round " << round);
        EXPECT_EQ(cache.Matches(pattern, subject), NewRegex(pattern)->IsMatch(subject));
      }
}

TEST_F(PatternCache, PatternsLiveForOnePublication) {
  RegexPatternCache cache;
  cache.SetPublication(7);
  EXPECT_TRUE(cache.Matches("b+", "abb"));
  cache.SetPublication(7);
  EXPECT_EQ(cache.Size(), 1u);
  cache.SetPublication(8);
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_TRUE(cache.Matches("b+", "abb"));
  // A reload of the library drops patterns of the old one.
  UnloadPcreLibrary();
  EXPECT_TRUE(cache.Matches("b+", "abb"));
  EXPECT_EQ(cache.Size(), 1u);
}

// Nested quantifiers over a subject that almost matches: exponential backtracking.
const char kCatastrophic[] = "(a+)+$";
const std::string kAlmost = std::string(40, 'a') + "!";

TEST_F(PatternCache, CatastrophicPatternEndsWithNoMatch) {
  RegexPatternCache cache;
  LARGE_INTEGER frequency, t0, t1;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&t0);
  EXPECT_FALSE(cache.Matches(kCatastrophic, kAlmost));
  ::QueryPerformanceCounter(&t1);
  std::printf("catastrophic pattern gave up after %.2f ms\n",
              1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
                  static_cast<double>(frequency.QuadPart));
  // The pattern itself reports the match limit.
  try {
    NewRegex(kCatastrophic)->IsMatch(kAlmost);
    ADD_FAILURE() << "no error";
  } catch (const ERegexException& e) {
    EXPECT_STREQ(e.what(), "Unknown PCRE error code -8");
  }
  EXPECT_TRUE(cache.Matches(kCatastrophic, std::string(40, 'a')));
}

struct SmallStackRun {
  std::string subject;
  bool cached = true;
  bool deepRaised = false;
  bool shallow = false;
};

DWORD WINAPI RunOnSmallStack(void* param) {
  auto* run = static_cast<SmallStackRun*>(param);
  RegexPatternCache cache;
  // Each repetition of the group is one more level of the matcher's recursion.
  run->cached = cache.Matches("(?:a|b)*c", run->subject);
  try {
    NewRegex("(?:a|b)*c")->IsMatch(run->subject);
  } catch (const ERegexException&) {
    run->deepRaised = true;
  }
  run->shallow = cache.Matches("(?:a|b)*c", "ababc");
  return 0;
}

TEST_F(PatternCache, DeepRecursionStopsBeforeTheThreadsStackEnds) {
  // A foreign thread may have little stack left: this one has 128 KB in all. Without a
  // recursion limit the subject below needs megabytes of stack and kills the process.
  SmallStackRun run;
  run.subject = std::string(100000, 'a');
  win::Handle thread(::CreateThread(nullptr, 128 * 1024, &RunOnSmallStack, &run,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  ASSERT_TRUE(thread);
  ASSERT_EQ(::WaitForSingleObject(thread.get(), 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeThread(thread.get(), &code);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(run.cached);
  EXPECT_TRUE(run.deepRaised);
  EXPECT_TRUE(run.shallow);
}

struct ThreadsShared {
  RegexPatternCache cache;
  volatile LONG failures = 0;
};

DWORD WINAPI MatchFromAThread(void* param) {
  auto* s = static_cast<ThreadsShared*>(param);
  for (int i = 0; i < 200; ++i) {
    const bool ok = s->cache.Matches("^caption (\\d+)$", "caption " + std::to_string(i)) &&
                    !s->cache.Matches("x{2}", "axb") &&
                    NewRegex("b+")->Replace("abba", "<$&>") == "a<bb>a";
    if (!ok) ::InterlockedIncrement(&s->failures);
  }
  return 0;
}

TEST(PatternCacheThreads, FirstUseFromManyThreadsLoadsOnce) {
  // Hook procedures of several threads of one process may be the first to match.
  UnloadPcreLibrary();
  const auto generation = PcreLibraryGeneration();
  ThreadsShared shared;
  std::vector<win::Handle> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back(::CreateThread(nullptr, 0, &MatchFromAThread, &shared, 0, nullptr));
  for (auto& thread : threads) {
    ASSERT_TRUE(thread);
    ASSERT_EQ(::WaitForSingleObject(thread.get(), 60000), WAIT_OBJECT_0);
  }
  EXPECT_EQ(shared.failures, 0);
  EXPECT_EQ(PcreLibraryGeneration(), generation);
  EXPECT_EQ(shared.cache.Size(), 2u);
}

}  // namespace
}  // namespace cadrelle

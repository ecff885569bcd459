// Matching one window caption against the caption patterns of 200 rules: compiled patterns
// kept for the rules publication (what the rule matcher ships) against compiling every
// pattern on every call, and against the floor: the patterns compiled once into a plain
// vector and matched in turn (what the cache's lookup by pattern text costs on top).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "support/regex/pattern_cache.h"
#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"

namespace {

std::vector<std::string> RulePatterns() {
  std::vector<std::string> patterns;
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0: patterns.push_back("^Report " + n + " - (Draft|Final)$"); break;
      case 1: patterns.push_back("(?i)project\\s+" + n + "\\b"); break;
      case 2: patterns.push_back(".*\\.doc" + n + " - Editor$"); break;
      case 3: patterns.push_back("^(Inbox|Outbox) \\(" + n + "\\)"); break;
      default: patterns.push_back("Viewer " + n + " \\[[^]]*\\]$"); break;
    }
  }
  return patterns;
}

// The rule matcher's question without a cache: compile, match, drop.
bool MatchCompilingEachTime(const std::string& pattern, const std::string& caption) {
  cadrelle::PcreLockScope lock;
  try {
    return cadrelle::NewRegex(pattern)->IsMatch(caption);
  } catch (...) {
    return false;
  }
}

// The floor: each pattern compiled once, matched under the library lock like the cache does.
bool MatchCompiled(const cadrelle::IRegexPtr& regex, const std::string& caption) {
  cadrelle::PcreLockScope lock;
  try {
    return regex && regex->IsMatch(caption);
  } catch (...) {
    return false;
  }
}

}  // namespace

int main() {
  if (!cadrelle::IsPcreAvailable()) {
    std::printf("regex_cache: %ls not found next to the program\n", cadrelle::PcreLibraryFileName());
    return 1;
  }
  const std::vector<std::string> patterns = RulePatterns();
  const std::string caption = "Quarterly figures.xlsx - Spreadsheet program (read-only)";
  cadrelle::RegexPatternCache cache;
  cache.SetPublication(1);

  std::vector<cadrelle::IRegexPtr> compiledOnce;
  {
    cadrelle::PcreLockScope lock;
    for (const auto& p : patterns) compiledOnce.push_back(cadrelle::NewRegex(p));
  }

  int hitsCached = 0, hitsCompiled = 0, hitsFloor = 0;
  // The cache filled before the timing, as the floor's patterns are compiled before it: the figure
  // is the lookup of a publication's patterns. Left to the first timed iteration, the 200 compiles
  // made that iteration alone the measurement whenever it outlasted the measuring time (a quick
  // run on a loaded machine), and the figure fell to the compiling baseline's level.
  for (const auto& p : patterns) hitsCached += cache.Matches(p, caption);
  const std::vector<double> t = cadrelle::bench::TimeAlternating({
      [&](long n) {
        for (long k = 0; k < n; ++k)
          for (const auto& p : patterns) hitsCached += cache.Matches(p, caption);
      },
      [&](long n) {
        for (long k = 0; k < n; ++k)
          for (const auto& p : patterns) hitsCompiled += MatchCompilingEachTime(p, caption);
      },
      [&](long n) {
        for (long k = 0; k < n; ++k)
          for (const auto& r : compiledOnce) hitsFloor += MatchCompiled(r, caption);
      },
  });
  cadrelle::bench::Report("caption vs 200 rule patterns, cached", 1.0 / t[0], 1.0 / t[1],
                          "captions", "(baseline: compile on every call; want >> 1)");
  cadrelle::bench::Report("caption vs 200 rule patterns, cached (floor)", 1.0 / t[0], 1.0 / t[2],
                          "captions", cadrelle::bench::AtLeast(0.9));
  // The caption matches no rule; a pattern that matched would mean the subject is wrong.
  const bool none = hitsCached == 0 && hitsCompiled == 0 && hitsFloor == 0;
  // And a caption made for the first pattern matches it in all three ways.
  const std::string own = "Report 0 - Final";
  const bool one = cache.Matches(patterns[0], own) && MatchCompilingEachTime(patterns[0], own) &&
                   MatchCompiled(compiledOnce[0], own);
  return cadrelle::bench::ExitCode(none && one ? 0 : 2);
}

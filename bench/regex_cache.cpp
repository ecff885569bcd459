// Matching one window caption against the caption patterns of 200 rules: compiled patterns
// kept for the rules publication (what the rule matcher ships) against compiling every
// pattern on every call.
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

  int hitsCached = 0, hitsCompiled = 0;
  const double cached = cadrelle::bench::TimePerIteration([&](long n) {
    for (long k = 0; k < n; ++k)
      for (const auto& p : patterns) hitsCached += cache.Matches(p, caption);
  });
  const double compiled = cadrelle::bench::TimePerIteration([&](long n) {
    for (long k = 0; k < n; ++k)
      for (const auto& p : patterns) hitsCompiled += MatchCompilingEachTime(p, caption);
  });
  cadrelle::bench::Report("caption vs 200 rule patterns, cached", 1.0 / cached, 1.0 / compiled,
                          "captions", "(baseline: compile on every call; want >> 1)");
  return (hitsCached == 0 && hitsCompiled == 0) ? 0 : 2;  // the caption matches no rule
}

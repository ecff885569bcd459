#include "support/windows/window_matching.h"

#include <shlwapi.h>

#include <string>

#include "support/regex/pattern_cache.h"
#include "support/text/byte_search.h"
#include "support/windows/path_wildcard.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

namespace {

constexpr std::string_view kAfxPrefix = "Afx:";

}  // namespace

bool AfxClassNamesEqual(std::string_view name1, std::string_view name2) {
  try {
    if (!name1.starts_with(kAfxPrefix) || !name2.starts_with(kAfxPrefix)) return false;
    TOneArrayOfAnsiString parts1, parts2;
    if (SplitOutsideBraces(name1, parts1, ':', false) < 3) return false;
    if (SplitOutsideBraces(name2, parts2, ':', false) < 3) return false;
    return parts1[1] == parts2[1] && parts1[2] == parts2[2];
  } catch (...) {
    return false;
  }
}

bool CaptionTextMatches(std::string_view caption, std::string_view pattern, int mode,
                        RegexPatternCache& regexes) {
  if (pattern.empty()) return false;
  switch (mode) {
    case kCaptionContains:
      return ContainsBytes(caption, pattern);
    case kCaptionExact:
      return SameBytes(caption, pattern);
    case kCaptionRegex:
      return regexes.Matches(pattern, caption);
    default:
      return false;
  }
}

bool FileNameTextMatches(std::string_view fileName, std::string_view pattern) {
  if (pattern.empty()) return false;
  try {
    return UpperFileNameTextMatches(UpperCaseAnsi(fileName), pattern);
  } catch (...) {
    return false;
  }
}

bool UpperFileNameTextMatches(std::string_view upperFileName, std::string_view pattern) {
  if (pattern.empty()) return false;
  if (ContainsBytes(upperFileName, pattern)) return true;
  if (const auto answer = AsciiPathWildcardMatch(upperFileName, pattern)) return *answer;
  try {
    // Both texts need their terminators; short ones (all real paths) stay on the stack.
    char path[MAX_PATH + 1], masks[MAX_PATH + 1];
    std::string longPath, longMasks;
    const char* pathText = path;
    const char* masksText = masks;
    if (upperFileName.size() <= MAX_PATH) {
      upperFileName.copy(path, upperFileName.size());
      path[upperFileName.size()] = '\0';
    } else {
      longPath.assign(upperFileName);
      pathText = longPath.c_str();
    }
    if (pattern.size() <= MAX_PATH) {
      pattern.copy(masks, pattern.size());
      masks[pattern.size()] = '\0';
    } else {
      longMasks.assign(pattern);
      masksText = longMasks.c_str();
    }
    return ::PathMatchSpecA(pathText, masksText) != FALSE;
  } catch (...) {
    return false;
  }
}

bool ClassNameTextMatches(std::string_view windowClass, std::string_view pattern) {
  if (pattern.empty()) return false;
  return ContainsBytes(windowClass, pattern) || AfxClassNamesEqual(windowClass, pattern);
}

}  // namespace cadrelle

#pragma once
// The three text tests of rule criteria (caption, executable file name, window class), shared
// by the rule model of the two programs and the hook libraries' matcher of published rules.
// Texts are ANSI; every test is false for an empty pattern. Nothing here throws.
#include <string_view>

#include "support/windows/window_info.h"

namespace cadrelle {

class RegexPatternCache;

// Caption compare modes (a caption criterion's exact_search).
inline constexpr int kCaptionContains = 0;
inline constexpr int kCaptionExact = -1;
inline constexpr int kCaptionRegex = -2;

// Generated MFC class names ("Afx:" and ":"-separated fields) are equal when both begin with
// "Afx:" (case-sensitive), both split (outside braces, empty parts dropped) into at least three
// parts and their second and third parts are equal; later parts are ignored.
bool AfxClassNamesEqual(std::string_view name1, std::string_view name2);

// Contains / exact / regular expression by mode; any other mode is false. Regular
// expressions go through the cache, so each pattern is compiled once.
bool CaptionTextMatches(std::string_view caption, std::string_view pattern, int mode,
                        RegexPatternCache& regexes);
// The upper-cased path contains the pattern (case-sensitive) or matches it as a shell
// wildcard pattern. The pattern is used as given: callers pass it upper-cased.
bool FileNameTextMatches(std::string_view fileName, std::string_view pattern);
// The same for a path the caller upper-cased already (UpperCaseAnsi), once for many patterns.
bool UpperFileNameTextMatches(std::string_view upperFileName, std::string_view pattern);
// The class contains the pattern (case-sensitive) or both are equal generated MFC names.
bool ClassNameTextMatches(std::string_view windowClass, std::string_view pattern);

inline bool CaptionMatches(const TWindowInfo& info, std::string_view pattern, int mode,
                           RegexPatternCache& regexes) {
  return CaptionTextMatches(info.WindowCaption, pattern, mode, regexes);
}
inline bool FileNameMatches(const TWindowInfo& info, std::string_view pattern) {
  return FileNameTextMatches(info.FileName, pattern);
}
inline bool ClassNameMatches(const TWindowInfo& info, std::string_view pattern) {
  return ClassNameTextMatches(info.WindowClass, pattern);
}

}  // namespace cadrelle

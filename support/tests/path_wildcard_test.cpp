// The wildcard test of our own against the shell's PathMatchSpecA, which it stands in for:
// the same answer on a table of the shapes rules use and on many generated texts.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/windows/path_wildcard.h"
#include "support/windows/window_matching.h"

namespace cadrelle {
namespace {

bool Shell(const std::string& path, const std::string& masks) {
  return ::PathMatchSpecA(path.c_str(), masks.c_str()) != FALSE;
}

TEST(AsciiPathWildcardMatch, AnswersAsTheShellOnTheShapesRulesUse) {
  struct Case {
    const char* path;
    const char* masks;
    bool expected;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*NOTEPAD.EXE", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*\\notepad.exe", true},  // letters without case
      {"C:\\WINDOWS\\NOTEPAD.EXE", "NOTEPAD.EXE", false},    // a mask spans the whole path
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*NOTE?AD.EXE", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*NOTE??AD.EXE", false},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*.DOC;*.EXE", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*.DOC;   *.EXE", true},  // leading blanks dropped
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*.EXE ", false},         // trailing ones are not
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*.DOC;", false},
      {"NOEXTENSION", "*.*", true},                          // "*.*" is everything
      {"NOEXTENSION", " *.*", false},
      {"", "*.*", true},
      {"", "*", true},
      {"", "?", false},
      {"", " ", true},
      {"A", "A;;", true},
      {"AB", "*?*?*", true},
      {"A", "*?*?*", false},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "*A*A*A*A*A*A*A*A*A*A*A*A*C", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.masks);
    EXPECT_EQ(Shell(c.path, c.masks), c.expected) << "the table itself is wrong";
    EXPECT_EQ(AsciiPathWildcardMatch(c.path, c.masks), std::optional<bool>(c.expected));
    const bool contained = std::string_view(c.path).find(c.masks) != std::string_view::npos;
    EXPECT_EQ(UpperFileNameTextMatches(c.path, c.masks), c.expected || contained);
  }
}

TEST(AsciiPathWildcardMatch, AnswersAsTheShellOnGeneratedTexts) {
  std::mt19937 random(20261215);
  const std::string pathLetters = "aAbB.\\ ";
  const std::string maskLetters = "aAbB.\\ *?;";
  auto text = [&](const std::string& letters, int longest) {
    std::string t(std::uniform_int_distribution<int>(0, longest)(random), ' ');
    std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
    for (char& c : t) c = letters[letter(random)];
    return t;
  };
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string path = text(pathLetters, 8);
    const std::string masks = text(maskLetters, 7);
    const bool shell = Shell(path, masks);
    matched += shell;
    ASSERT_EQ(AsciiPathWildcardMatch(path, masks), std::optional<bool>(shell))
        << "path \"" << path << "\" masks \"" << masks << "\"";
  }
  // The generated texts must exercise both answers, or the comparison proves little.
  EXPECT_GT(matched, 1000);
  EXPECT_LT(matched, 19000);
}

TEST(AsciiPathWildcardMatch, LeavesTextsOfTheCodePageToTheShell) {
  EXPECT_EQ(AsciiPathWildcardMatch("C:\\\xC4PFEL.EXE", "*.EXE"), std::nullopt);
  EXPECT_EQ(AsciiPathWildcardMatch("C:\\A.EXE", "*\xE4*"), std::nullopt);
  // ...and the criterion still answers through it.
  EXPECT_TRUE(UpperFileNameTextMatches("C:\\\xC4PFEL.EXE", "*\xC4PFEL.EXE"));
  EXPECT_TRUE(UpperFileNameTextMatches("C:\\\xC4PFEL.EXE", "*.EXE"));
  // A text ends at its first NUL, as the shell's C strings do.
  EXPECT_EQ(AsciiPathWildcardMatch(std::string_view("A.EXE\0B", 7), "*.EXE"),
            std::optional<bool>(true));
}

}  // namespace
}  // namespace cadrelle

#include "foundation/base/paths.h"

#include <gtest/gtest.h>

namespace cadrelle {
namespace {

TEST(Paths, ExtractFilePathAndName) {
  struct Case { const wchar_t* path; const wchar_t* folder; const wchar_t* name; };
  const Case cases[] = {
      {L"C:\\dir\\file.exe", L"C:\\dir\\", L"file.exe"},
      {L"C:file.exe", L"C:", L"file.exe"},
      {L"file.exe", L"", L"file.exe"},
      {L"\\\\server\\share\\", L"\\\\server\\share\\", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePathW(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileNameW(c.path), c.name) << c.path;
  }
}

TEST(Paths, IncludeTrailingBackslash) {
  EXPECT_EQ(IncludeTrailingBackslashW(L"C:\\dir"), L"C:\\dir\\");
  EXPECT_EQ(IncludeTrailingBackslashW(L"C:\\dir\\"), L"C:\\dir\\");
  EXPECT_EQ(IncludeTrailingBackslashW(L""), L"");
}

TEST(Paths, CommandLineTokensHonourQuotes) {
  const std::wstring line = L"\"C:\\Program Files\\a.exe\"  -x \"two words\" last";
  EXPECT_EQ(CommandLineToken(line, 0), L"C:\\Program Files\\a.exe");
  EXPECT_EQ(CommandLineToken(line, 1), L"-x");
  EXPECT_EQ(CommandLineToken(line, 2), L"two words");
  EXPECT_EQ(CommandLineToken(line, 3), L"last");
  EXPECT_EQ(CommandLineToken(line, 4), L"");
}

TEST(Paths, CommandLineEmptyQuotesAreBlankAndTokensAreCapped) {
  EXPECT_EQ(CommandLineToken(L"a.exe \"\" next", 1), L"next");
  EXPECT_EQ(CommandLineToken(L"a.exe \"\"\"\"  x\"y z\"w", 1), L"xy zw");
  const std::wstring longArg(5000, L'q');
  const std::wstring line = L"a.exe \"" + longArg + L"\" after";
  EXPECT_EQ(CommandLineToken(line, 1), std::wstring(4096, L'q'));
  EXPECT_EQ(CommandLineToken(line, 2), L"after");
}

TEST(Paths, ParamStrZeroIsTheExecutable) {
  const std::wstring self = ParamStrW(0);
  ASSERT_FALSE(self.empty());
  EXPECT_NE(self.find(L".exe"), std::wstring::npos);
  EXPECT_EQ(ParamStrW(-1), L"");
}

}  // namespace
}  // namespace cadrelle

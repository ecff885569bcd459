// Quoting of command-line arguments, read back the way the started program reads them.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "support/os/child_process.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

// The arguments after the program name, as CommandLineToArgvW splits the line.
std::vector<std::wstring> ReadBack(const std::wstring& line) {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> out;
  for (int i = 1; args && i < count; ++i) out.emplace_back(args[i]);
  ::LocalFree(args);
  return out;
}

TEST(QuoteArgument, EveryArgumentReadsBackAsItStood) {
  const std::vector<std::wstring> arguments = {
      L"",
      L"plain",
      L"C:\\Program Files\\Cadrelle\\CadrelleCenter.exe",
      L"C:\\dir with space\\",
      L"C:\\dir with space\\\\",
      L"C:\\plain\\folder\\",
      L"two words",
      L"tab\there",
      L"line\nbreak",
      L"say \"hi\"",
      L"\"",
      L"\"\"",
      L"back\\\"slash quote",
      L"back\\\\\"slashes quote",
      L"\\\\server\\share\\",
      L"\\",
      L"ends in \\\\\\",
      L"a\\b c\\\\d",
  };
  for (const std::wstring& argument : arguments) {
    const std::wstring line = L"x.exe " + QuoteArgument(argument) + L" next";
    const std::vector<std::wstring> back = ReadBack(line);
    ASSERT_EQ(back.size(), 2u) << WideToUtf8(line);
    EXPECT_EQ(back[0], argument) << WideToUtf8(line);
    EXPECT_EQ(back[1], L"next") << WideToUtf8(line);
  }

  // All of them on one line, each still one argument.
  std::wstring line = L"x.exe";
  for (const std::wstring& argument : arguments) line += L" " + QuoteArgument(argument);
  EXPECT_EQ(ReadBack(line), arguments);
}

TEST(QuoteArgument, QuotesOnlyWhatNeedsIt) {
  // Plain arguments stand as they are, backslashes included: a path is not rewritten.
  EXPECT_EQ(QuoteArgument(L"C:\\plain\\folder\\"), L"C:\\plain\\folder\\");
  EXPECT_EQ(QuoteArgument(L"-test_queries"), L"-test_queries");
  EXPECT_EQ(QuoteArgument(L""), L"\"\"");
  EXPECT_EQ(QuoteArgument(L"two words"), L"\"two words\"");
  // A trailing backslash is doubled so that the closing quote stays a quote; inner ones stay.
  EXPECT_EQ(QuoteArgument(L"C:\\dir with space\\"), L"\"C:\\dir with space\\\\\"");
  EXPECT_EQ(QuoteArgument(L"a\\\"b"), L"\"a\\\\\\\"b\"");
  EXPECT_EQ(QuoteArgumentAlways(L"plain"), L"\"plain\"");
}

}  // namespace
}  // namespace cadrelle

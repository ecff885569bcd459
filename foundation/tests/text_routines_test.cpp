#include "foundation/base/text_routines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "foundation/base/packed_readers.h"
#include "foundation/base/version_names.h"
#include "support/os/version_flags.h"
#include "support/text/packed_values.h"

namespace cadrelle {
namespace {

bool IsUpperHex(const std::string& s) {
  return s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(TextRoutines, JoinNameValueList) {
  const TTwoArrayOfAnsiString pairs = {{"a", "1"}, {"b", ""}, {"", "3"}};
  EXPECT_EQ(JoinNameValueList<std::string>(pairs, ";", "="), "a=1;b=;=3");
  EXPECT_EQ(JoinNameValueList<std::string>({}, ";", "="), "");
  EXPECT_EQ(JoinNameValueList<std::wstring>({{L"x", L"y"}}, L", ", L": "), L"x: y");
}

TEST(TextRoutines, CountCharsInSet) {
  CharSet digits;
  for (char c = '0'; c <= '9'; ++c) digits.set(static_cast<unsigned char>(c));
  EXPECT_EQ(CountCharsInSet(digits, std::string_view("a1b22c333")), 6u);
  CharSet high;
  high.set(0xE9);
  EXPECT_EQ(CountCharsInSet(high, std::string_view("caf\xE9")), 1u);  // byte above 127
  EXPECT_EQ(CountCharsInSet(high, std::wstring_view(L"\u00E9\u01E9")), 1u);  // code above 255
}

TEST(TextRoutines, HexToWideBytes) {
  struct Case { const char* hex; std::wstring wide; };
  const Case cases[] = {
      {"41004200", L"AB"},
      {"4100420", L"A"},                        // length div 4
      {"41004G00", std::wstring(L"A\0", 2)},    // stops at the first pair that is not hex
      {"e9006100", L"\u00E9a"},                  // lower and upper case alike
      {"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToWideBytes(c.hex), c.wide) << c.hex;
}

TEST(TextRoutines, EscapeUrlText) {
  EXPECT_EQ(EscapeUrlText("a b&c"), "a%20b%26c");
  EXPECT_EQ(EscapeUrlText("100%\r\n"), "100%%0D%0A");
  EXPECT_EQ(EscapeUrlText(""), "");
  // Everything but the unreserved characters and those kept: no text adds a parameter.
  EXPECT_EQ(EscapeQueryValue("a@b?c=d&e f%", "@"), "a@b%3Fc%3Dd%26e%20f%25");
}

TEST(TextRoutines, RandomHexIdHasFiveGroupsAndDiffers) {
  const std::string id = NewRandomHexId();
  ASSERT_EQ(id.size(), 36u) << id;
  for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[dash], '-') << id;
  std::string digits = id;
  std::erase(digits, '-');
  EXPECT_EQ(digits.size(), 32u);
  EXPECT_TRUE(IsUpperHex(digits)) << id;
  EXPECT_NE(NewRandomHexId(), id);
  EXPECT_EQ(RandomHexBytes(0), "");
  EXPECT_EQ(RandomHexBytes(3).size(), 6u);
}

TEST(TextRoutines, IndexOfStringAndLists) {
  std::vector<std::string> list = OpenArrayToStrings({"Alpha", "beta", "Beta"});
  AppendAnsiString(list, "\xC4rger");  // Ä in the Western code page
  EXPECT_EQ(IndexOfString(list, "Beta", true), 2);
  EXPECT_EQ(IndexOfString(list, "BETA", false), 1);
  EXPECT_EQ(IndexOfString(list, "BETA", true), -1);
  EXPECT_EQ(IndexOfString(list, "gamma", false), -1);
  std::vector<std::wstring> wide;
  AppendString(wide, L"\u00C4rger");
  EXPECT_EQ(IndexOfString(wide, L"\u00E4RGER", false), 0);
  EXPECT_EQ(IndexOfString(wide, L"\u00E4RGER", true), -1);
}

TEST(PackedReaders, ReadFieldsAndRefuseShortData) {
  RECT r{1, -2, 300, 400};
  const std::string packed = PackValues({std::int32_t{0x101}, std::wstring_view(L"h\u00E9"),
                                         std::string_view(reinterpret_cast<const char*>(&r), 16),
                                         std::int32_t{7}});
  std::size_t pos = 0;
  bool flag = false;
  std::wstring text;
  RECT read{};
  EXPECT_TRUE(UnpackBoolean(packed, pos, flag));
  EXPECT_TRUE(flag);  // low byte 1
  EXPECT_TRUE(UnpackWideString(packed, pos, text));
  EXPECT_EQ(text, L"h\u00E9");
  EXPECT_TRUE(UnpackRect(packed, pos, read));
  EXPECT_EQ(read.left, 1);
  EXPECT_EQ(read.bottom, 400);
  const std::size_t last = pos;
  EXPECT_FALSE(UnpackRect(packed, pos, read));  // a 4-byte field is no rectangle
  EXPECT_EQ(pos, last);
  pos = packed.size() - 2;
  EXPECT_FALSE(UnpackWideString(packed, pos, text));
  EXPECT_EQ(pos, packed.size() - 2);

  std::size_t p = 0;
  EXPECT_TRUE(UnpackBoolean(PackValues({std::int32_t{0x100}}), p, flag));
  EXPECT_FALSE(flag);  // only the low byte counts

  HWND window = nullptr;
  EXPECT_TRUE(UnpackFirstWindow(PackValues({std::uint32_t{0x1234}}), window));
  EXPECT_EQ(window, reinterpret_cast<HWND>(0x1234));
  EXPECT_FALSE(UnpackFirstWindow(std::string("\x04\0\0", 3), window));
  // Sign-extended like every handle that crossed bitness as 32 bits.
  const std::pair<std::uint32_t, std::intptr_t> widened[] = {
      {0u, 0}, {0x1234u, 0x1234}, {0x7FFFFFFFu, 0x7FFFFFFF},
      {0x80000000u, -std::intptr_t{0x7FFFFFFF} - 1}, {0xFFFFFFFFu, -1}};
  for (const auto& [wire, handle] : widened) {
    window = reinterpret_cast<HWND>(1);
    EXPECT_TRUE(UnpackFirstWindow(PackValues({wire, "rest"}), window));
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(window), handle) << std::hex << wire;
  }

  std::string first, second;
  std::size_t q = 0;
  const std::string pair = PackStringPair("a", "");
  EXPECT_TRUE(UnpackAnsiString(pair, q, first));
  EXPECT_TRUE(UnpackAnsiString(pair, q, second));
  EXPECT_EQ(first, "a");
  EXPECT_EQ(q, pair.size());
}

TEST(VersionNames, NamesByVersion) {
  struct Case { WindowsVersionInfo info; const char* shortName; const char* fullText; };
  const Case cases[] = {
      {{5, 1, 2600, 3, 0, true, 0, false}, "Microsoft Windows XP (x86)", "5.1.2600 Service Pack 3, station (x86)"},
      {{6, 1, 7601, 1, 2, false, 0, true}, "Microsoft Windows 7 (x64)", "6.1.7601 Service Pack 1.2, server (x64)"},
      {{6, 3, 9600, 0, 0, true, 55, true}, "Microsoft Windows 8.1 (x64)", "6.3.9600, station (x64)"},
      {{10, 0, 19045, 0, 0, true, 3803, true}, "Microsoft Windows 10 (x64)", "10.0.19045.3803, station (x64)"},
      {{10, 0, 22631, 0, 0, true, 0, false}, "Microsoft Windows 11 (x86)", "10.0.22631, station (x86)"},
      {{10, 1, 22000, 0, 0, true, 0, true}, "Microsoft Windows Unknown NT11 (x64)", "10.1.22000, station (x64)"},
      {{6, 9, 1, 0, 0, true, 0, true}, "Microsoft Windows Unknown NT6 (x64)", "6.9.1, station (x64)"},
      {{3, 0, 1, 0, 0, true, 0, true}, "Microsoft Windows Unknown NT (x64)", "3.0.1, station (x64)"},
  };
  for (const auto& c : cases) {
    std::string shortName, fullText;
    ComputeWindowsVersionNames(c.info, shortName, fullText);
    EXPECT_EQ(shortName, c.shortName);
    EXPECT_EQ(fullText, c.fullText);
  }
}

TEST(VersionNames, RunningSystemNamesEndWithItsArchitecture) {
  std::string shortName, fullText;
  GetWindowsVersionNames(shortName, fullText);
  const std::string arch = sizeof(void*) == 8 ? " (x64)" : "";
  if (!arch.empty()) {
    EXPECT_TRUE(shortName.ends_with(arch)) << shortName;
    EXPECT_TRUE(fullText.ends_with(arch)) << fullText;
  }
  EXPECT_TRUE(shortName.starts_with("Microsoft Windows ")) << shortName;
  EXPECT_TRUE(IsWindowsVersionOrLower(GetWindowsMajorVersion(), GetWindowsMinorVersion()));
  EXPECT_FALSE(IsWindowsVersionOrLower(GetWindowsMajorVersion() - 1, 99));
  EXPECT_TRUE(IsWindowsVersionOrLower(GetWindowsMajorVersion() + 1, 0));
}

}  // namespace
}  // namespace cadrelle

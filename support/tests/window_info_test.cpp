// The window record's packed form and the three criterion text tests.
#include <gtest/gtest.h>

#include <string>

#include "support/regex/pattern_cache.h"
#include "support/text/packed_values.h"
#include "support/windows/window_info.h"
#include "support/windows/window_matching.h"

namespace cadrelle {
namespace {

TEST(WindowInfoPacking, RoundTripsAndAdvancesPastEachRecord) {
  TWindowInfo a{reinterpret_cast<HWND>(std::uintptr_t{0x12345678}), "C:\\APP\\A.EXE", "AClass", "Caption A"};
  TWindowInfo b{reinterpret_cast<HWND>(std::uintptr_t{0x9ABC}), "", "", ""};
  const std::string packed = PackWindowInfo(a) + PackWindowInfo(b);
  // The handle travels as a 4-byte field in both builds.
  EXPECT_EQ(packed.substr(0, 8), std::string("\x04\0\0\0\x78\x56\x34\x12", 8));

  std::size_t position = 0;
  TWindowInfo read;
  ASSERT_TRUE(UnpackWindowInfo(packed, position, read));
  EXPECT_EQ(read.Wnd, a.Wnd);
  EXPECT_EQ(read.FileName, a.FileName);
  EXPECT_EQ(read.WindowClass, a.WindowClass);
  EXPECT_EQ(read.WindowCaption, a.WindowCaption);
  EXPECT_EQ(position, PackWindowInfo(a).size());
  ASSERT_TRUE(UnpackWindowInfo(packed, position, read));
  EXPECT_EQ(read.Wnd, b.Wnd);
  EXPECT_EQ(read.WindowCaption, "");
  EXPECT_EQ(position, packed.size());
  EXPECT_FALSE(UnpackWindowInfo(packed, position, read));  // nothing left
}

TEST(WindowInfoPacking, AHandleWithItsTopBitSetIsSignExtended) {
  // Windows widens the 32-bit handles of packed records by sign extension; a 64-bit reader
  // that zero-extended them would name another window.
  const std::string packed = PackValues({std::uint32_t{0xFFFF8A42u}, "F", "C", "T"});
  TWindowInfo read;
  ASSERT_TRUE(UnpackWindowInfoFromStart(packed, read));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(read.Wnd), std::intptr_t{-0x75BE});
  EXPECT_EQ(PackedHandle(read.Wnd), 0xFFFF8A42u);
}

TEST(WindowInfoPacking, BadDataClearsTheRecord) {
  const TWindowInfo filled{reinterpret_cast<HWND>(std::uintptr_t{7}), "F", "C", "T"};
  const std::string good = PackWindowInfo(filled);
  struct Case {
    const char* what;
    std::string data;
    std::size_t positionAfter;
  };
  const Case cases[] = {
      {"first field of 2 bytes", PackValues({std::string("ab"), "F", "C", "T"}), 0},
      {"empty data", std::string(), 0},
      {"cut in the caption", good.substr(0, good.size() - 1), 4 + 4 + 4 + 1 + 4 + 1},
      {"length past the end", std::string("\x04\0\0\0\x07\0\0\0\xFF\0\0\0", 12), 8},
  };
  for (const Case& c : cases) {
    TWindowInfo info = filled;
    std::size_t position = 0;
    EXPECT_FALSE(UnpackWindowInfo(c.data, position, info)) << c.what;
    EXPECT_EQ(info.Wnd, nullptr) << c.what;
    EXPECT_TRUE(info.FileName.empty() && info.WindowClass.empty() && info.WindowCaption.empty()) << c.what;
    EXPECT_EQ(position, c.positionAfter) << c.what;
  }
  TWindowInfo info;
  EXPECT_TRUE(UnpackWindowInfoFromStart(good, info));
  EXPECT_EQ(info.WindowClass, "C");
}

TEST(WindowInfoPacking, GoneWindowGivesEmptyTexts) {
  TWindowInfo info{nullptr, "x", "y", "z"};
  HWND gone = ::CreateWindowExW(0, L"STATIC", L"gone", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  ::DestroyWindow(gone);
  FillWindowInfo(gone, true, info);
  EXPECT_EQ(info.Wnd, gone);
  EXPECT_EQ(info.FileName, "");
  EXPECT_EQ(info.WindowClass, "");
  EXPECT_EQ(info.WindowCaption, "");
}

TEST(CriterionTextTests, CaptionModes) {
  RegexPatternCache regexes;
  struct Case {
    const char* pattern;
    int mode;
    bool matches;
  };
  const Case cases[] = {
      {"Notepad", kCaptionContains, true},
      {"Notepad", kCaptionExact, false},
      {"Untitled - Notepad", kCaptionExact, true},
      {"notepad", kCaptionContains, false},
      {"^Untitled", kCaptionRegex, true},
      {"pad$", kCaptionRegex, true},
      {"^Notepad", kCaptionRegex, false},
      {"([", kCaptionRegex, false},
      {"Notepad", 7, false},
      {"", kCaptionContains, false},
      {"", kCaptionExact, false},
      {"", kCaptionRegex, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionTextMatches("Untitled - Notepad", c.pattern, c.mode, regexes), c.matches)
        << c.pattern << " mode " << c.mode;
  }
  // Regular expressions are compiled once and looked up afterwards.
  EXPECT_EQ(regexes.Size(), 4u);
  EXPECT_TRUE(regexes.Compiles("^Untitled"));
  EXPECT_FALSE(regexes.Compiles("(["));
  EXPECT_EQ(regexes.Size(), 4u);
}

TEST(CriterionTextTests, FileNames) {
  struct Case {
    const char* path;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"\\notepad.exe", "\\NOTEPAD.EXE", true},  // the path is upper-cased, the pattern is not
      {"\\notepad.exe", "*\\NOTEPAD.EXE", true},
      {"\\notepad.exe", "\\notepad.exe", true},  // wildcard matching ignores case
      {"C:\\WINDOWS\\NOTEPAD.EXE", "notepad", false},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*\\notepad.exe", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "NOTEPAD", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "C:\\*\\N?TEPAD.EXE", true},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "*.COM", false},
      {"C:\\WINDOWS\\NOTEPAD.EXE", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    TWindowInfo info{nullptr, c.path, "", ""};
    EXPECT_EQ(FileNameMatches(info, c.pattern), c.matches) << c.path << " / " << c.pattern;
  }
}

TEST(CriterionTextTests, ClassNamesAndGeneratedMfcNames) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case afx[] = {
      {"Afx:00400000:8:00010011:0:0003045B", "Afx:00400000:8:00020011:0:0004045B", true},
      {"Afx:00400000:8", "Afx:00400000:8:1:2", true},
      {"Afx:00400000:8", "Afx:10000000:8", false},
      {"Afx::8", "Afx::8", false},
      {"Afx:1:2", "AFX:1:2", false},
      {"Afx:400000:8:10011:0:0", "Afx:400000:8:10003:6:0", true},
      {"Afx:400000:8:10011:0:0", "Afx:400000:b:10011:0:0", false},
      {"Afx:{a:b}:8", "Afx:{a:b}:8:9", true},
      {"", "", false},
  };
  for (const Case& c : afx) EXPECT_EQ(AfxClassNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;

  const Case classes[] = {
      {"Notepad", "Note", true},
      {"Notepad", "note", false},
      {"Afx:400000:8:10003:6:0", "Afx:400000:8:10011:0:0", true},
      {"Afx:400000:b:10003:6:0", "Afx:400000:8:10011:0:0", false},
      {"Notepad", "", false},
  };
  for (const Case& c : classes) {
    TWindowInfo info{nullptr, "", c.a, ""};
    EXPECT_EQ(ClassNameMatches(info, c.b), c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace cadrelle

// A GoogleTest program that misbehaves on request, for the harness's own test
// (tools/tests/harness_test.sh): each case shows one way a program could make a run look green.
// "--return-77" makes main answer 77 after an otherwise clean run, "--return-139" 139 (what the
// shell reads when the program's Unix process died of a segmentation fault).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(HarnessProbe, Passes) {}

TEST(HarnessProbe, SkipsForAnExpectedPlatformReason) {
  GTEST_SKIP() << "this machine cannot run 32-bit programs";
}

TEST(HarnessProbe, SkipsForAnotherReason) { GTEST_SKIP() << "the code under test said so"; }

TEST(HarnessProbe, SkipsWithoutAReason) { GTEST_SKIP(); }

// Ends the whole program with success before GoogleTest writes its summary.
TEST(HarnessProbe, EndsTheProgram) {
  std::fflush(stdout);
  std::exit(0);
}

// The caller's GTEST_* variables must not reach a program run by the harness.
TEST(HarnessProbe, SeesNoGoogleTestVariables) {
  wchar_t* block = ::GetEnvironmentStringsW();
  ASSERT_NE(block, nullptr);
  for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1)
    EXPECT_NE(std::wstring(entry).rfind(L"GTEST_", 0), 0u) << "reached the program: " << testing::PrintToString(std::wstring(entry));
  ::FreeEnvironmentStringsW(block);
}

// The mouse pointer moved away from where the program found it (and said where to); the program
// must put it back as it ends.
TEST(HarnessProbe, MovesThePointer) {
  POINT start{};
  ASSERT_TRUE(::GetCursorPos(&start));
  POINT corner{::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2};
  if (start.x == corner.x && start.y == corner.y) corner.x -= 10;
  ASSERT_TRUE(::SetCursorPos(corner.x, corner.y));
  POINT now{};
  ASSERT_TRUE(::GetCursorPos(&now));
  ASSERT_EQ(now.x, corner.x);
  ASSERT_EQ(now.y, corner.y);
  std::printf("pointer %ld %ld\n", now.x, now.y);
}

TEST(HarnessProbe, TellsThePointer) {
  POINT now{};
  ASSERT_TRUE(::GetCursorPos(&now));
  std::printf("pointer %ld %ld\n", now.x, now.y);
}

}  // namespace

int main(int argc, char** argv) {
  int code = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--return-77") == 0) code = 77;
    if (std::strcmp(argv[i], "--return-139") == 0) code = 139;
  }
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  return code >= 0 ? code : result;
}

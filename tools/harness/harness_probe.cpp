// A GoogleTest program that misbehaves on request, for the harness's own test
// (tools/tests/harness_test.sh): each case shows one way a program could make a run look green.
// "--return-77" makes main answer 77 after an otherwise clean run, "--return-139" 139 (what the
// shell reads when the program's Unix process died of a segmentation fault).
#include <windows.h>

#include <gtest/gtest.h>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/win/unique_handle.h"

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
//
// The pointer moves as the test programs move it (absolute input) and is read only once the move
// has arrived. A probe is often the first program on a desktop that the one before left to
// close: until the desktop's own process is up and has sized its window, the system holds the
// cursor in an empty rectangle and puts a move at 0, 0 (most likely what one slow run read back).
// So the desktop answers a message first, and then a window of the probe's own at the corner
// hears the move at the point before the place is read.
LRESULT CALLBACK CornerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) {
    POINT heard{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(window, &heard);
    ::SetPropW(window, L"heard", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(MAKELONG(heard.x, heard.y))));
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST(HarnessProbe, MovesThePointer) {
  POINT start{};
  ASSERT_TRUE(::GetCursorPos(&start));
  DWORD_PTR answer = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer))
      << "the desktop does not answer";
  POINT corner{::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2};
  if (start.x == corner.x && start.y == corner.y) corner.x -= 10;

  WNDCLASSW cls{};
  cls.lpfnWndProc = CornerProc;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"HarnessProbeCorner";
  ASSERT_TRUE(::RegisterClassW(&cls));
  const cadrelle::win::Window window(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls.lpszClassName,
                                                       L"", WS_POPUP, corner.x - 20, corner.y - 20, 30, 30, nullptr,
                                                       nullptr, cls.hInstance, nullptr));
  ASSERT_TRUE(window);
  ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  ASSERT_EQ(cadrelle::testing::MouseInputTo(corner), 1u);
  const auto heard = [&] {
    const auto packed = static_cast<DWORD>(reinterpret_cast<INT_PTR>(::GetPropW(window.get(), L"heard")));
    return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
  };
  const DWORD deadline = ::GetTickCount() + 30000;
  for (MSG msg; heard().x != corner.x || heard().y != corner.y;) {
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::DispatchMessageW(&msg);
      continue;
    }
    const auto left = static_cast<LONG>(deadline - ::GetTickCount());
    ASSERT_GT(left, 0) << "the window at the corner heard the pointer at " << heard().x << "," << heard().y
                       << " only, not at " << corner.x << "," << corner.y;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
  }
  POINT now{};
  ASSERT_TRUE(::GetCursorPos(&now));
  ASSERT_EQ(now.x, corner.x);
  ASSERT_EQ(now.y, corner.y);
  std::printf("pointer %ld %ld\n", now.x, now.y);
}

// Stays connected to the X display until its standard input ends. The X server resets when its
// last client leaves, and a reset puts the pointer back in the middle of the screen: between two
// probes alone on the display that hides whether a program put the pointer back itself, where in
// a full run the desktops' processes stay connected and the pointer stays where a program left it.
TEST(HarnessProbe, HoldsTheDisplay) {
  const cadrelle::win::Window window(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP,
                                                       0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  std::printf("holding the display\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD read = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
}

TEST(HarnessProbe, TellsThePointer) {
  POINT now{};
  ASSERT_TRUE(::GetCursorPos(&now));
  std::printf("pointer %ld %ld\n", now.x, now.y);
}

// Every Wine process of a run starts with its Unix address layout fixed (scripts/wine-env.sh,
// cadrelle_fixed_layout): otherwise Wine's loader fails about one start in 5,000 before the
// program runs. The flag is ADDR_NO_RANDOMIZE of the process's personality, which the kernel
// shows through Wine's drive Z:; it must hold for the probe and for a process the probe starts
// (the helpers of the tests), which Wine starts from the probe's own Unix process.
constexpr unsigned long kAddrNoRandomize = 0x0040000;

TEST(HarnessProbe, StartsWithAFixedAddressLayout) {
  const cadrelle::win::FileHandle file(::CreateFileW(L"Z:\\proc\\self\\personality", GENERIC_READ, FILE_SHARE_READ,
                                                     nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file) << "error " << ::GetLastError();
  char text[32] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadFile(file.get(), text, sizeof text - 1, &read, nullptr));
  const unsigned long own = std::strtoul(text, nullptr, 16);
  EXPECT_NE(own & kAddrNoRandomize, 0u) << "the probe's personality: " << text;

  cadrelle::testing::ChildProcess child;
  ASSERT_TRUE(child.Start(L"C:\\windows\\system32\\cmd.exe", L"/c type Z:\\proc\\self\\personality"));
  const auto line = child.WaitFor("", 30000);
  ASSERT_TRUE(line) << "no answer from cmd.exe";
  EXPECT_NE(std::strtoul(line->c_str(), nullptr, 16) & kAddrNoRandomize, 0u) << "a started process's personality: " << *line;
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

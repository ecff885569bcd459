// Library threads (pinning the library while they run), the thread DPI switch, window
// properties on console windows, and named colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/os/child_process.h"
#include "support/os/console_support.h"
#include "support/os/dpi_awareness.h"
#include "support/os/library_thread.h"
#include "support/os/named_colors.h"
#include "support/tests/window_test_support.h"

namespace cadrelle {
namespace {

using test::ScopedWindowsVersion;

// The probe library starts library threads from inside a DLL.
class LibraryThreads : public ::testing::Test {
 protected:
  using Start = HANDLE (*)(HANDLE, HANDLE, int, int);
  using Count = std::intptr_t (*)();
  using Fail = void (*)(int);

  void SetUp() override {
    path_ = ExecutableFolder() + L"thread_probe.dll";
    module_ = ::LoadLibraryW(path_.c_str());
    ASSERT_NE(module_, nullptr);
    start_ = reinterpret_cast<Start>(reinterpret_cast<void*>(::GetProcAddress(module_, "ProbeStartThread")));
    count_ = reinterpret_cast<Count>(reinterpret_cast<void*>(::GetProcAddress(module_, "ProbeBusyCount")));
    fail_ = reinterpret_cast<Fail>(reinterpret_cast<void*>(::GetProcAddress(module_, "ProbeFailCreation")));
    ASSERT_TRUE(start_ && count_ && fail_);
  }
  void TearDown() override {
    if (module_ && Loaded()) ::FreeLibrary(module_);
  }
  bool Loaded() const { return ::GetModuleHandleW(path_.c_str()) != nullptr; }
  // Unloading follows the thread's exit; wait for it without a timing assertion.
  bool WaitUnloaded() const {
    for (int i = 0; i < 500 && Loaded(); ++i) ::Sleep(10);
    return !Loaded();
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
  Start start_ = nullptr;
  Count count_ = nullptr;
  Fail fail_ = nullptr;
  win::Handle started_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win::Handle release_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

TEST_F(LibraryThreads, ThreadKeepsTheLibraryLoadedUntilItsCallbackReturns) {
  for (int mode : {0, 1}) {  // returning normally, and raising from the callback
    SCOPED_TRACE(mode);
    if (!Loaded()) SetUp();
    ::ResetEvent(started_.get());
    ::ResetEvent(release_.get());
    ASSERT_NE(start_(started_.get(), release_.get(), mode, 0), nullptr);
    ASSERT_EQ(::WaitForSingleObject(started_.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(count_(), 1);
    // The owner lets the library go, as when the global hooks are removed.
    ::FreeLibrary(module_);
    EXPECT_TRUE(Loaded());
    ::SetEvent(release_.get());
    EXPECT_TRUE(WaitUnloaded());
  }
}

TEST_F(LibraryThreads, HandedOutHandleCarriesTheExitCode) {
  ::SetEvent(release_.get());
  win::Handle thread(start_(started_.get(), release_.get(), 0, 1));
  ASSERT_TRUE(thread);
  ASSERT_EQ(::WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(::GetExitCodeThread(thread.get(), &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(count_(), 0);
  ::FreeLibrary(module_);
  EXPECT_TRUE(WaitUnloaded());
}

TEST_F(LibraryThreads, ThreadThatCannotStartGivesThePinBack) {
  fail_(1);
  EXPECT_EQ(start_(started_.get(), release_.get(), 0, 1), nullptr);
  fail_(0);
  EXPECT_EQ(count_(), 0);
  // No reference is left behind: the owner's release unloads the library at once.
  ::FreeLibrary(module_);
  EXPECT_FALSE(Loaded());
}

// The window classes of the handler and utility windows, and the threads' pin, are the
// module's own: inside a library that is the library, not the program that loaded it.
TEST_F(LibraryThreads, TheModuleOfTheCodeIsTheLibraryItIsLinkedInto) {
  using Own = HMODULE (*)();
  const auto own = reinterpret_cast<Own>(reinterpret_cast<void*>(::GetProcAddress(module_, "ProbeLibraryModule")));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), module_);
  EXPECT_EQ(LibraryModule(), ::GetModuleHandleW(nullptr));
}

TEST(ThreadDpi, DecisionTable) {
  struct Case {
    bool eligible;
    unsigned major, release;
    const wchar_t* host;
    bool perMonitor, expected;
  };
  const Case cases[] = {
      {false, 16, 0, L"winword.exe", true, false},    // before 1607 or without mso.dll
      {true, 16, 0, L"winword.exe", true, true},      // per-monitor Office 2016 and later
      {true, 16, 0, L"winword.exe", false, false},
      {true, 15, 0, L"winword.exe", true, false},
      {true, 16, 6500, L"outlook.exe", false, true},  // Outlook from release 6500
      {true, 16, 6499, L"outlook.exe", false, false},
      {true, 17, 0, L"outlook.exe", false, true},
      {true, 16, 9000, L"excel.exe", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideThreadDpiSwitch(c.eligible, c.major, c.release, c.host, c.perMonitor), c.expected)
        << c.host << " " << c.major << "." << c.release;
  }
}

TEST(ThreadDpi, HostWithoutMsoChangesNothing) {
  ASSERT_EQ(::GetModuleHandleW(L"mso.dll"), nullptr);
  EXPECT_FALSE(NeedThreadDpiSwitch());
  const DPI_AWARENESS_CONTEXT before = SetThreadDpiAwarenessContextDyn(nullptr);
  auto sentinel = reinterpret_cast<DPI_AWARENESS_CONTEXT>(static_cast<INT_PTR>(-99));
  DPI_AWARENESS_CONTEXT previous = sentinel;
  EnterPerMonitorV2Dpi(&previous);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(SetThreadDpiAwarenessContextDyn(nullptr), before);
  RestoreThreadDpiContext(sentinel);  // a no-op when no switch is needed
  int awareness = -1;
  const HRESULT hr = GetProcessDpiAwarenessDyn(::GetCurrentProcess(), &awareness);
  EXPECT_TRUE(hr == S_OK || hr == E_NOTIMPL);
}

class ConsoleProperties : public ::testing::Test {
 protected:
  void SetUp() override { InitConsoleSupport(); }
  void TearDown() override { FinalizeConsoleSupport(); }
};

TEST_F(ConsoleProperties, FromWindows7TheConsoleWindowKeepsItsOwnProperties) {
  ASSERT_TRUE(OSFlags().IsWin7OrGreater);
  EXPECT_NE(ConsolePatchMessage(), 0u);
  EXPECT_EQ(ConsoleObserverAtom(), 0);
  win::Window console = test::MakeWindow(kConsoleWindowClass, L"console", WS_OVERLAPPEDWINDOW);
  const HANDLE value = reinterpret_cast<HANDLE>(0x1234);
  EXPECT_TRUE(SetWindowPropEx(console.get(), L"CadrelleProbe", value));
  EXPECT_EQ(::GetPropW(console.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(GetWindowPropEx(console.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(RemoveWindowPropEx(console.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(GetConsoleObserverWindow(console.get()), nullptr);
  ::SetLastError(0);
  EXPECT_EQ(GetObserverProp(console.get(), L"CadrelleProbe"), nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetObserverProp(console.get(), L"CadrelleProbe", value));
}

TEST_F(ConsoleProperties, BeforeWindows7PropertiesGoToTheObserver) {
  ScopedWindowsVersion xp(5, 1, 2600);
  InitConsoleSupport();
  ASSERT_NE(ConsoleObserverAtom(), 0);
  win::Window console = test::MakeWindow(kConsoleWindowClass, L"console", WS_OVERLAPPEDWINDOW);
  win::Window observer = test::MakeWindow(L"CadrelleObserver", L"observer", WS_POPUP);
  win::Window plain = test::MakeWindow(L"CadrellePlainWindow", L"plain", WS_POPUP);
  ::SetPropW(console.get(), MAKEINTATOM(ConsoleObserverAtom()), observer.get());
  EXPECT_EQ(GetConsoleObserverWindow(console.get()), observer.get());
  const HANDLE value = reinterpret_cast<HANDLE>(0x77);
  EXPECT_TRUE(SetWindowPropEx(console.get(), L"CadrelleProbe", value));
  EXPECT_EQ(::GetPropW(observer.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(::GetPropW(console.get(), L"CadrelleProbe"), nullptr);
  EXPECT_EQ(GetWindowPropEx(console.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(RemoveWindowPropEx(console.get(), L"CadrelleProbe"), value);
  EXPECT_EQ(::GetPropW(observer.get(), L"CadrelleProbe"), nullptr);
  // Other windows keep plain properties.
  EXPECT_TRUE(SetWindowPropEx(plain.get(), L"CadrelleProbe", value));
  EXPECT_EQ(::GetPropW(plain.get(), L"CadrelleProbe"), value);
  // An observer that is gone: refused.
  ::RemovePropW(console.get(), MAKEINTATOM(ConsoleObserverAtom()));
  ::SetPropW(console.get(), MAKEINTATOM(ConsoleObserverAtom()), reinterpret_cast<HANDLE>(0x1));
  EXPECT_FALSE(SetWindowPropEx(console.get(), L"CadrelleProbe", value));
  ::SetLastError(0);
  EXPECT_EQ(GetWindowPropEx(console.get(), L"CadrelleProbe"), nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ::RemovePropW(console.get(), MAKEINTATOM(ConsoleObserverAtom()));
  FinalizeConsoleSupport();
}

TEST(NamedColors, LookUpAnyCase) {
  struct Case {
    const wchar_t* name;
    bool found;
    std::uint32_t argb;
  };
  const Case cases[] = {
      {L"ALICEBLUE", true, 0xFFF0F8FF}, {L"aliceblue", true, 0xFFF0F8FF}, {L"dark", true, 0xFF2A2A2A},
      {L"Light", true, 0xFFFFFFFF},     {L"gray", true, 0xFF808080},      {L"grey", false, 0},
      {L"darkslategrey", false, 0},     {L"rebeccapurple", false, 0},     {L"yellowgreen", false, 0},
      {L"yellow", true, 0xFFFFFF00},    {L"", false, 0},                  {L"aliceblu", false, 0},
      {L"\u212Aaki", false, 0},  // the Kelvin sign is not a K
  };
  for (const Case& c : cases) {
    std::uint32_t argb = 0;
    EXPECT_EQ(NamedColorToArgb(c.name, argb), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(argb, c.argb) << c.name;
    }
  }
  EXPECT_EQ(kNamedColorCount, 141u);
}

}  // namespace
}  // namespace cadrelle

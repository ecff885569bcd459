// Window routines against windows of another process: classification, a hung window's
// caption, the executable path, icons, a transparency round trip and DPI; this process's
// own windows told from theirs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "support/os/child_process.h"
#include "support/tests/window_test_support.h"
#include "support/windows/process_path.h"
#include "support/windows/process_windows.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_hit_test.h"
#include "support/windows/window_icons.h"
#include "support/windows/window_owners.h"
#include "support/windows/window_text.h"
#include "support/windows/window_transparency.h"

namespace cadrelle {
namespace {

class ForeignWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::BindAll();
    SetWindowClassAtoms(test::AtomsFromNames());
    const std::wstring suffix = std::to_wstring(::GetCurrentProcessId());
    const std::wstring readyName = L"CadrelleWindowHostReady" + suffix, quitName = L"CadrelleWindowHostQuit" + suffix;
    ready_.reset(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    quit_.reset(::CreateEventW(nullptr, TRUE, FALSE, quitName.c_str()));
    std::wstring command = QuoteArgument(ExecutableFolder() + L"window_host.exe") + L" " + readyName + L" " + quitName;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      ::CloseHandle(pi.hThread);
      process_.reset(pi.hProcess);
      processId_ = pi.dwProcessId;
      HANDLE waits[2] = {ready_.get(), pi.hProcess};
      started_ = ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }
  }
  static void TearDownTestSuite() {
    if (quit_) ::SetEvent(quit_.get());
    if (process_ && ::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_.get(), 1);
    }
    process_.reset();
    quit_.reset();
    ready_.reset();
  }
  void SetUp() override { ASSERT_TRUE(started_) << "window_host did not start"; }

  static HWND Find(const wchar_t* cls, const wchar_t* title) {
    HWND w = ::FindWindowW(cls, title);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    return pid == processId_ ? w : nullptr;
  }

  static inline win::Handle ready_;
  static inline win::Handle quit_;
  static inline win::Handle process_;
  static inline DWORD processId_ = 0;
  static inline bool started_ = false;
};

TEST_F(ForeignWindows, AreClassifiedByNameAtomAndStyle) {
  HWND wpf = Find(L"HwndWrapper[Host.exe;;1b7c2f3e-5a6d-4e8f-9a0b-1c2d3e4f5a6b]", L"wpf host");
  ASSERT_NE(wpf, nullptr);
  EXPECT_TRUE(IsHwndWrapperWindow(wpf));
  EXPECT_EQ(GetNormalizedClassName(wpf), L"HwndWrapper[Host.exe;; - HwndWrapper[Inner.dll;;");
  EXPECT_EQ(GetWindowTextTimeoutW(wpf, 1000), L"wpf host - wpf inner");

  struct Case {
    const wchar_t* cls;
    const wchar_t* title;
    int buttons;
  };
  const Case cases[] = {
      {L"Chrome_WidgetWin_1", L"chromium", 1},
      {L"NUIDialog", L"office dialog", 1},
      {L"EXCEL7", L"workbook", 3},
      {L"CadrelleToolWindow", L"tool", 1},
      {L"CadrelleHelpDialog", L"help dialog", 2},
      {L"CabinetWClass", L"folder", 3},
  };
  for (const Case& c : cases) {
    HWND w = Find(c.cls, c.title);
    ASSERT_NE(w, nullptr) << c.cls;
    EXPECT_EQ(GetWindowClassName(w), c.cls);
    EXPECT_EQ(GetCaptionButtonCount(w), c.buttons) << c.cls;
  }
  EXPECT_TRUE(IsChromiumClassName(GetWindowClassName(Find(L"Chrome_WidgetWin_1", L"chromium"))));
  EXPECT_TRUE(IsExplorerWindow(Find(L"CabinetWClass", L"folder")));
  EXPECT_FALSE(IsExplorerWindow(Find(L"EXCEL7", L"workbook")));
  EXPECT_FALSE(IsModernAppWindow(Find(L"CabinetWClass", L"folder")));

  HWND appMain = Find(L"CadrelleAppMain", L"app main");
  HWND appOwner = Find(L"TApplication", L"framework owner");
  ASSERT_TRUE(appMain && appOwner);
  EXPECT_TRUE(IsAppOwnerWindow(appOwner));
  EXPECT_TRUE(IsOwnedBy(appMain, appOwner));
  RestoreOwnerAppWindow(appMain);
  EXPECT_TRUE(::IsWindowVisible(appOwner));
  HideOwnerAppWindow(appMain);
  EXPECT_FALSE(::IsWindowVisible(appOwner));

  HWND rtl = Find(L"CadrelleRtlWindow", L"rtl");
  ASSERT_NE(rtl, nullptr);
  RECT r;
  ::GetWindowRect(rtl, &r);
  EXPECT_EQ(NonClientHitTest({r.left, (r.top + r.bottom) / 2}, rtl), HTRIGHT);
}

TEST_F(ForeignWindows, HungWindowCaptionFallsBackToTheDirectRead) {
  HWND hung = Find(L"CadrelleHungWindow", nullptr);
  ASSERT_NE(hung, nullptr);
  EXPECT_EQ(GetWindowTextTimeoutW(hung, 200), L"hung caption");
  EXPECT_EQ(GetWindowTextTimeoutA(hung, 200), "hung caption");
  // The icon queries time out too, and fall back to the class icon.
  win::Icon icon(GetWindowSmallIcon(hung));
  EXPECT_TRUE(icon);
}

using OwnWindows = std::set<HWND>;

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  reinterpret_cast<OwnWindows*>(param)->insert(window);
  return TRUE;
}

BOOL CALLBACK CollectOwnProcessWindow(HWND window, LPARAM param) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId()) reinterpret_cast<OwnWindows*>(param)->insert(window);
  return TRUE;
}

BOOL CALLBACK CountAndStop(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return FALSE;
}

// The walk over this process's threads finds what a walk over the desktop's windows keeps of
// this process: windows of every thread (a second one here), hidden and owned ones, not the
// message-only ones, none of the other process's.
TEST_F(ForeignWindows, OwnTopLevelWindowsAreFoundThroughThisProcesssThreads) {
  auto make = [](DWORD style, HWND parent) {
    return ::CreateWindowExW(0, L"STATIC", L"own", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  };
  const HWND visible = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
  const HWND hidden = make(WS_OVERLAPPEDWINDOW, nullptr);
  const HWND owned = make(WS_POPUP, visible);
  const HWND messageOnly = make(0, HWND_MESSAGE);
  win::Handle made(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  win::Handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HWND other = nullptr;
  std::thread second([&] {
    other = ::CreateWindowExW(0, L"STATIC", L"second", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetEvent(made.get());
    ::WaitForSingleObject(done.get(), 60000);
    ::DestroyWindow(other);
  });
  struct Ending {
    HANDLE done;
    std::thread& thread;
    ~Ending() {
      ::SetEvent(done);
      thread.join();
    }
  } ending{done.get(), second};
  ASSERT_EQ(::WaitForSingleObject(made.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(visible && hidden && owned && messageOnly && other);

  OwnWindows own;
  ASSERT_TRUE(EnumOwnTopLevelWindows(&CollectWindow, reinterpret_cast<LPARAM>(&own)));
  OwnWindows desktop;
  ::EnumWindows(&CollectOwnProcessWindow, reinterpret_cast<LPARAM>(&desktop));
  EXPECT_EQ(own, desktop);
  for (HWND window : {visible, hidden, owned, other}) EXPECT_EQ(own.count(window), 1u) << window;
  EXPECT_EQ(own.count(messageOnly), 0u);
  EXPECT_EQ(own.count(Find(L"CabinetWClass", L"folder")), 0u);

  // A FALSE from the callback ends the walk.
  int calls = 0;
  EXPECT_TRUE(EnumOwnTopLevelWindows(&CountAndStop, reinterpret_cast<LPARAM>(&calls)));
  EXPECT_EQ(calls, 1);
  for (HWND window : {owned, visible, hidden, messageOnly}) ::DestroyWindow(window);
}

TEST_F(ForeignWindows, ExecutablePathOfTheOwningProcess) {
  HWND folder = Find(L"CabinetWClass", L"folder");
  ASSERT_NE(folder, nullptr);
  for (bool limited : {false, true}) {
    const std::wstring path = GetWindowProcessPath(folder, limited);
    ASSERT_GE(path.size(), 15u) << path;
    EXPECT_EQ(::CompareStringOrdinal(path.c_str() + path.size() - 15, 15, L"window_host.exe", 15, TRUE), CSTR_EQUAL)
        << path;
    EXPECT_NE(path.find(L":\\"), std::wstring::npos) << path;
  }
  EXPECT_EQ(FindProcessIdByExeName(L"window_host.exe", ::GetCurrentProcessId()), processId_);
  EXPECT_EQ(FindProcessIdByExeName(L"window_host.exe", processId_), 0u);
}

TEST_F(ForeignWindows, TransparencyRoundTrip) {
  HWND w = Find(L"CadrelleTransparency", L"transparency");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(SetWindowTransparency(w, 30));
  EXPECT_TRUE(HasWindowExStyle(w, WS_EX_LAYERED));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 178);
  EXPECT_EQ(GetWindowTransparency(w), 30);
  RemoveWindowTransparency(w);
  EXPECT_FALSE(HasWindowExStyle(w, WS_EX_LAYERED));
}

TEST_F(ForeignWindows, DpiAtThePrefixSetting) {
  HWND w = Find(L"CadrelleTransparency", L"transparency");
  ASSERT_NE(w, nullptr);
  // The prefix's setting: LogPixels of the current hardware profile, 96 when unset.
  DWORD logPixels = 96, size = sizeof(logPixels);
  ::RegGetValueW(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels", RRF_RT_REG_DWORD, nullptr, &logPixels, &size);
  EXPECT_EQ(GetSystemDpi(), logPixels);
  EXPECT_EQ(GetWindowDpi(w), logPixels);
  EXPECT_DOUBLE_EQ(GetWindowScale(w), 1.0);
}

}  // namespace
}  // namespace cadrelle

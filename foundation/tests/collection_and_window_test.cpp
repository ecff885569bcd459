#include <gtest/gtest.h>

#include "foundation/base/file_signature.h"
#include "foundation/base/named_string_collection.h"
#include "foundation/base/window_routines.h"
#include "foundation/messages/console_declarations.h"
#include "foundation/tests/test_support.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

TEST(NamedStringCollection, KeysIgnoreCaseAndKeepNames) {
  TNamedStringCollection list;
  EXPECT_EQ(list.Add("one", false, "First"), "one");
  list.Add("two", false, "second");
  list.Add("dup", false, "FIRST");  // duplicate key: nothing added
  list.Add("front", false, "zero", 0);
  list.Add("auto", true);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetItems(0), "front");
  EXPECT_EQ(list.GetItems("first"), "one");
  EXPECT_EQ(list.GetItems(9), "");
  std::string name, value = "kept";
  EXPECT_FALSE(list.GetValue("missing", value));
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(list.GetValue("SECOND", value));
  EXPECT_EQ(value, "two");
  EXPECT_TRUE(list.GetNameValue(1, name, value));
  EXPECT_EQ(name, "First");
  EXPECT_EQ(value, "one");
  EXPECT_TRUE(list.GetNameValue(3, name, value));
  EXPECT_FALSE(name.empty());  // the generated key
  EXPECT_EQ(list.GetItems(name), "auto");
  list.Delete("first");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_FALSE(list.GetNameValue("first", name, value));
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST(WindowRoutines, CenterWindowOverParentAndInsideTheWorkArea) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleCenterTestWindow";
  RegisterClassW(&wc);
  auto make = [&](HWND owner, int x, int y, int w, int h) {
    return win::Window(CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, x, y, w, h, owner,
                                       nullptr, wc.hInstance, nullptr));
  };
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  const RECT work = info.rcWork;

  win::Window reference = make(nullptr, work.left + 100, work.top + 100, 400, 300);
  win::Window window = make(nullptr, 0, 0, 100, 50);
  CenterWindow(window.get(), 0, reference.get());
  RECT r{};
  GetWindowRect(window.get(), &r);
  EXPECT_EQ(r.left, work.left + 250);
  EXPECT_EQ(r.top, work.top + 225);
  CenterWindow(window.get(), 201, reference.get());
  GetWindowRect(window.get(), &r);
  EXPECT_EQ(r.right - r.left, 201);
  EXPECT_EQ(r.left, work.left + 100 + (400 - 201) / 2);

  // Centred over a reference near the corner, the window is kept inside the work area.
  win::Window corner = make(nullptr, work.left - 50, work.top - 50, 60, 60);
  CenterWindow(window.get(), 0, corner.get());
  GetWindowRect(window.get(), &r);
  EXPECT_EQ(r.left, work.left);
  EXPECT_EQ(r.top, work.top);
}

TEST(Signatures, UnsignedAndMissingFilesAreNotTrusted) {
  test::ScratchFolder folder;
  const std::wstring path = folder.path() + L"plain.exe";
  CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  EXPECT_FALSE(IsFileSignatureValid(path));
  EXPECT_FALSE(IsFileSignatureValid(folder.path() + L"missing.exe"));
  EXPECT_FALSE(IsFileSignatureValid(L""));
}

TEST(ConsoleDeclarations, RegistersTheSharedMessage) {
  InitConsoleDeclarations();
  EXPECT_EQ(GetConsoleNames().patchMessage, RegisterWindowMessageA("Tarnwell_ConsolePatch_Message"));
  EXPECT_EQ(GetConsoleNames().observerAtom, 0u);  // Windows 7 and later add no observer atom
}

}  // namespace
}  // namespace cadrelle

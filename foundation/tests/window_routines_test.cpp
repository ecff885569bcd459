#include "foundation/base/window_routines.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/base/desktop_windows.h"
#include "foundation/base/process_routines.h"
#include "foundation/base/window_descriptions.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

const wchar_t* TestClass() {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleFoundationTestWindow";
    return RegisterClassW(&wc);
  }();
  return atom ? L"CadrelleFoundationTestWindow" : nullptr;
}

win::Window NewWindow(HWND parent, DWORD style, const RECT& r) {
  return win::Window(CreateWindowExW(0, TestClass(), L"test", style, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr));
}

RECT ClientRectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(WindowRoutines, MoveWindowsByDeltaMovesAndResizesChildren) {
  win::Window parent = NewWindow(nullptr, WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  ASSERT_TRUE(parent);
  win::Window a = NewWindow(parent.get(), WS_CHILD | WS_VISIBLE, {10, 20, 110, 70});
  win::Window b = NewWindow(parent.get(), WS_CHILD | WS_VISIBLE, {50, 60, 80, 90});
  MoveWindowsByDelta(parent.get(), {a.get(), b.get()}, RECT{5, -10, 25, 0}, false);
  const RECT ra = ClientRectIn(parent.get(), a.get());
  const RECT rb = ClientRectIn(parent.get(), b.get());
  EXPECT_EQ(RectToText(ra), "(15,10) - (135,70)");
  EXPECT_EQ(RectToText(rb), "(55,50) - (105,90)");
}

TEST(WindowRoutines, FontMeasures) {
  win::Window window = NewWindow(nullptr, WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const int height = GetFontHeight(font, window.get());
  EXPECT_GT(height, 5);
  win::WindowDc dc(nullptr);
  const int margin = MulDiv(25, GetDeviceCaps(dc.get(), LOGPIXELSY), 96);
  EXPECT_EQ(GetTextWidthWithMargin(L"", font), margin);
  EXPECT_GT(GetTextWidthWithMargin(L"MMMM", font), GetTextWidthWithMargin(L"M", font));
}

TEST(WindowRoutines, ModuleResourcesAndMissingFiles) {
  // user32 carries string resources in every Windows; a missing module gives empty texts.
  EXPECT_EQ(LoadStringFromModule(L"no-such-module-here.dll", 1, 100), L"");
  EXPECT_EQ(GetFileVersionInfoString(L"C:\\no\\such\\file.exe", L"FileVersion"), L"");
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring kernel = std::wstring(system) + L"\\kernel32.dll";
  const std::wstring version = GetFileVersionInfoString(kernel, L"FileVersion");
  EXPECT_FALSE(version.empty());
  if (!version.empty()) {
    EXPECT_NE(version.front(), L' ');
    EXPECT_NE(version.back(), L' ');
  }
  EXPECT_EQ(GetFileVersionInfoString(kernel, L"NoSuchValueName"), L"");
}

TEST(WindowDescriptions, StyleTexts) {
  struct Case { DWORD style; const char* text; };
  const Case styles[] = {
      {0, "WS_OVERLAPPED|"},
      {WS_OVERLAPPEDWINDOW | WS_VISIBLE, "WS_OVERLAPPEDWINDOW|WS_VISIBLE|"},
      {WS_POPUPWINDOW | WS_CAPTION, "WS_POPUPWINDOW|WS_DLGFRAME|"},  // the border went with the popup
      {WS_CAPTION | WS_SYSMENU, "WS_CAPTION|WS_SYSMENU|"},
      {WS_CHILD | WS_TABSTOP, "WS_CHILD|WS_MAXIMIZEBOX|WS_TABSTOP|"},  // names sharing a bit
      {WS_GROUP, "WS_GROUP|WS_MINIMIZEBOX|"},
  };
  for (const auto& c : styles) EXPECT_EQ(WindowStyleText(c.style, "|"), c.text) << c.style;
  const Case exStyles[] = {
      {0, ""},
      {WS_EX_PALETTEWINDOW | WS_EX_LAYERED, "WS_EX_PALETTEWINDOW|WS_EX_LAYERED|"},
      {WS_EX_OVERLAPPEDWINDOW, "WS_EX_OVERLAPPEDWINDOW|"},
      {WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "WS_EX_NOACTIVATE|WS_EX_TOOLWINDOW|"},
  };
  for (const auto& c : exStyles) EXPECT_EQ(WindowExStyleText(c.style, "|"), c.text) << c.style;
  EXPECT_EQ(IntegerToHex(0x12345678), "78563412");
  EXPECT_EQ(RectToText(RECT{-1, 2, 3, -4}), "(-1,2) - (3,-4)");
}

TEST(WindowDescriptions, DescribeWindow) {
  win::Window window = NewWindow(nullptr, WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  SetWindowTextW(window.get(), L"Cap;tion");
  char handle[16];
  std::snprintf(handle, sizeof(handle), "$%08lX",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window.get()) & 0xFFFFFFFFu));
  EXPECT_EQ(DescribeWindow(window.get(), false, false, false, false),
            std::string(handle) + " [CadrelleFoundationTestWindow]");
  EXPECT_EQ(DescribeWindow(window.get(), true, false, true, true),
            std::to_string(GetCurrentProcessId()) + "." + std::to_string(GetCurrentThreadId()) + "." +
                handle + " [CadrelleFoundationTestWindow] {Cap;tion}");
  const std::string withPath = DescribeWindow(window.get(), false, true, false, false);
  EXPECT_TRUE(withPath.ends_with(".exe\"")) << withPath;
  EXPECT_NE(withPath.find(" \""), std::string::npos) << withPath;
  EXPECT_EQ(DescribeWindow(reinterpret_cast<HWND>(0x7FFFFFF0), true, true, true, true),
            "$7FFFFFF0 (non-existent)");
}

TEST(DesktopWindows, ClipboardGradientAndHungState) {
  ASSERT_TRUE(CopyTextToClipboard("caf\xE9 1"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "caf\xE9 1");
  GlobalUnlock(data);
  CloseClipboard();

  win::Window window = NewWindow(nullptr, WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  // A window is hung when its thread has not read its queue for five seconds. This thread reads
  // it now, as a responsive program does, instead of leaning on the earlier cases having read it
  // lately: on a loaded machine they can take longer than that without a message.
  MSG message;
  ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_FALSE(IsHungWindow(window.get()));
  EXPECT_FALSE(IsHungWindow(reinterpret_cast<HWND>(0x7FFFFFF0)));

  win::WindowDc screen(nullptr);
  win::MemoryDc dc(CreateCompatibleDC(screen.get()));
  win::Bitmap bitmap(CreateCompatibleBitmap(screen.get(), 4, 64));
  win::SelectObjectScope select(dc.get(), bitmap.get());
  FillGreyGradient(dc.get(), RECT{0, 0, 4, 64}, 0, 255);
  const COLORREF top = GetPixel(dc.get(), 1, 0);
  const COLORREF bottom = GetPixel(dc.get(), 1, 63);
  EXPECT_LT(GetRValue(top), 16);
  EXPECT_GT(GetRValue(bottom), 239);
  EXPECT_EQ(GetRValue(bottom), GetBValue(bottom));
  FillGreyGradient(dc.get(), RECT{0, 0, 4, 64}, 128, 128);
  EXPECT_EQ(GetPixel(dc.get(), 2, 10), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc.get(), 2, 60), RGB(128, 128, 128));

  const int edge = GetTaskbarEdgeCode();
  EXPECT_GE(edge, 1);
  EXPECT_LE(edge, 4);
}

TEST(ProcessRoutines, PathsOfThisAndAnotherProcess) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(GetProcessExePath(GetCurrentProcessId(), false), self);

  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring exe = std::wstring(system) + L"\\cmd.exe";
  std::wstring line = L"\"" + exe + L"\" /c ping -n 3 127.0.0.1 >nul";
  ASSERT_TRUE(CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &si, &pi));
  win::Handle process(pi.hProcess), thread(pi.hThread);
  for (bool limited : {false, true}) {
    const std::wstring path = GetProcessExePath(pi.dwProcessId, limited);
    ASSERT_GE(path.size(), 7u) << limited;
    EXPECT_EQ(_wcsicmp(path.substr(path.size() - 7).c_str(), L"cmd.exe"), 0) << path;
  }
  const std::wstring parent = GetParentProcessExeName(pi.dwProcessId);
  const std::wstring selfName = std::wstring(self).substr(std::wstring(self).find_last_of(L'\\') + 1);
  EXPECT_EQ(_wcsicmp(parent.c_str(), selfName.c_str()), 0) << parent;
  EXPECT_EQ(GetParentProcessExeName(0xFFFFFFF0), L"");
  EXPECT_EQ(GetProcessExePath(0xFFFFFFF0, true), L"");
  EXPECT_FALSE(WaitForObject(process.get(), 0));
  TerminateProcess(process.get(), 0);
  EXPECT_TRUE(WaitForObject(process.get(), 10000));

  EXPECT_GE(GetCurrentSessionId(), 0);
  EXPECT_EQ(GetProcessSessionId(GetCurrentProcessId()), GetCurrentSessionId());
}

TEST(ProcessRoutines, WindowProcessAndAffinity) {
  win::Window window = NewWindow(nullptr, WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  auto process = OpenWindowProcess(window.get(), PROCESS_QUERY_INFORMATION);
  ASSERT_TRUE(process);
  EXPECT_EQ(GetProcessId(process.get()), GetCurrentProcessId());
  EXPECT_FALSE(OpenWindowProcess(nullptr, PROCESS_QUERY_INFORMATION));
  DWORD_PTR processMask = 0, systemMask = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
  EXPECT_FALSE(SetWindowProcessAffinity(window.get(), 0));
  EXPECT_TRUE(SetWindowProcessAffinity(window.get(), processMask));
}

}  // namespace
}  // namespace cadrelle

// Window classification and window routines on windows of this process.
#include <gtest/gtest.h>

#include <string>

#include "support/os/host_switches.h"
#include "support/tests/window_test_support.h"
#include "support/text/encoding.h"
#include "support/windows/window_geometry.h"
#include "support/windows/color_routines.h"
#include "support/windows/mouse_sonar.h"
#include "support/windows/process_path.h"
#include "support/windows/window_class.h"
#include "support/windows/window_icons.h"
#include "support/windows/window_owners.h"
#include "support/windows/window_services.h"
#include "support/windows/window_text.h"

namespace cadrelle {
namespace {

using test::MakeWindow;

std::wstring WpfClass(size_t length) {
  std::wstring name = L"HwndWrapper[";
  while (name.size() < length - 1) name += L'x';
  return name + L"]";
}

TEST(WindowClassNames, Patterns) {
  EXPECT_TRUE(IsHwndWrapperClassName(WpfClass(51)));
  EXPECT_FALSE(IsHwndWrapperClassName(WpfClass(50)));
  EXPECT_FALSE(IsHwndWrapperClassName(L"HwndWrapper[" + std::wstring(40, L'x')));
  EXPECT_FALSE(IsHwndWrapperClassName(L"XHwndWrapper[" + std::wstring(40, L'x') + L"]"));

  for (const wchar_t* name : {L"Chrome_WidgetWin_1", L"Chrome_WidgetWin_0", L"x-YandexBrowser_WidgetWin_1"}) {
    EXPECT_TRUE(IsChromiumClassName(name)) << name;
  }
  EXPECT_FALSE(IsChromiumClassName(L"Chrome_RenderWidgetHostHWND"));

  struct Sdi {
    const wchar_t* name;
    bool frame;
  };
  for (const Sdi& c : {Sdi{L"PP12FrameClass", true}, Sdi{L"PP1FrameClass", true}, Sdi{L"PPFrameClass", false},
                       Sdi{L"PP1xFrameClass", false}, Sdi{L"pp12FrameClass", false}, Sdi{L"PP12FrameClas", false}}) {
    EXPECT_EQ(IsOfficeSdiFrameClass(c.name), c.frame) << c.name;
  }
  EXPECT_TRUE(ClassInList(L"XLMAIN", kOfficeMainClasses));
  EXPECT_FALSE(ClassInList(L"XLMAI", kOfficeMainClasses));
  EXPECT_FALSE(ClassInList(L"", kOfficeMainClasses));

  struct Mdi {
    DWORD style, exStyle;
    bool like;
  };
  for (const Mdi& c : {Mdi{0, WS_EX_MDICHILD, true}, Mdi{WS_CHILD | WS_CAPTION, 0, true},
                       Mdi{WS_CHILD | WS_CAPTION | WS_POPUP, 0, false}, Mdi{WS_CHILD | WS_BORDER, 0, false},
                       Mdi{WS_CAPTION, 0, false}}) {
    EXPECT_EQ(IsMdiChildLike(c.style, c.exStyle), c.like) << std::hex << c.style;
  }
  // The system-process console exists only before Windows 7.
  EXPECT_FALSE(IsCsrssConsoleClassName(kConsoleWindowClass));
  test::ScopedWindowsVersion xp(5, 1, 2600);
  EXPECT_TRUE(IsCsrssConsoleClassName(kConsoleWindowClass));
  EXPECT_FALSE(IsCsrssConsoleClassName(L"consolewindowclass"));
}

TEST(WindowClassNames, NormalizedNamesOfNestedWpfHosts) {
  const std::wstring outer = L"HwndWrapper[App.exe;;" + std::wstring(L"0a1b2c3d-0000-1111-2222-333344445555") + L"]";
  const std::wstring inner = L"HwndWrapper[Ctl.dll;;" + std::wstring(L"9f8e7d6c-0000-1111-2222-333344445555") + L"]";
  win::Window host = MakeWindow(outer.c_str(), L"outer", WS_OVERLAPPEDWINDOW);
  win::Window child = MakeWindow(inner.c_str(), L"inner", WS_CHILD, 0, host.get());
  win::Window leaf = MakeWindow(L"CadrelleLeaf", L"leaf", WS_CHILD, 0, child.get());
  EXPECT_EQ(GetNormalizedClassName(host.get()), L"HwndWrapper[App.exe;; - HwndWrapper[Ctl.dll;; - CadrelleLeaf");
  EXPECT_EQ(GetNormalizedClassName(leaf.get()), L"CadrelleLeaf");
  EXPECT_TRUE(IsHwndWrapperWindow(host.get()));
  EXPECT_FALSE(IsDevenvHwndWrapperWindow(host.get()));  // the host is not devenv.exe
  EXPECT_EQ(GetWindowTextTimeoutW(host.get(), 500), L"outer - inner");
  EXPECT_EQ(GetWindowClassName(nullptr), L"");
}

TEST(WindowClassAtomsTest, AtomTestsNeedTheAtomsAndTheVersion) {
  SetWindowClassAtoms(WindowClassAtoms{});
  win::Window cabinet = MakeWindow(L"CabinetWClass", L"folder", WS_OVERLAPPEDWINDOW);
  EXPECT_FALSE(IsExplorerWindow(cabinet.get()));  // zero atoms never match
  SetWindowClassAtoms(test::AtomsFromNames());
  win::Window explore = MakeWindow(L"ExploreWClass", L"folder", WS_OVERLAPPEDWINDOW);
  win::Window core = MakeWindow(L"Windows.UI.Core.CoreWindow", L"core", WS_POPUP);
  win::Window frame = MakeWindow(L"ApplicationFrameWindow", L"frame", WS_OVERLAPPEDWINDOW);
  win::Window metro = MakeWindow(L"TW_MetroFrameWindow", L"metro", WS_POPUP);
  win::Window sticky = MakeWindow(L"Modern_Sticky_Top_Window", L"sticky", WS_POPUP);
  win::Window container = MakeWindow(L"Tarnwell_BrisolaContainerWindow", L"", WS_POPUP);
  win::Window objApp = MakeWindow(L"obj_App", L"", WS_POPUP);
  win::Window plain = MakeWindow(L"CadrellePlain", L"plain", WS_POPUP);
  EXPECT_TRUE(IsExplorerWindow(cabinet.get()));
  EXPECT_TRUE(IsExplorerWindow(explore.get()));
  EXPECT_TRUE(IsCoreWindow(core.get()));
  EXPECT_TRUE(IsMetroFrameWindow(metro.get()));
  EXPECT_TRUE(IsBrisolaContainer(container.get()));
  EXPECT_TRUE(IsAppOwnerWindow(objApp.get()));
  EXPECT_TRUE(IsModernAppWindow(core.get()));
  EXPECT_TRUE(IsModernAppWindow(sticky.get()));
  for (HWND w : {plain.get(), cabinet.get()}) {
    EXPECT_FALSE(IsCoreWindow(w) || IsMetroFrameWindow(w) || IsBrisolaContainer(w) || IsAppOwnerWindow(w) ||
                 IsModernAppWindow(w));
  }
  EXPECT_FALSE(IsExplorerWindow(plain.get()));
  // Application frames count from Windows 10 on only.
  EXPECT_EQ(IsApplicationFrameWindow(frame.get()), OSFlags().IsWin10OrGreater);
  {
    test::ScopedWindowsVersion w10(10, 0, 19045);
    EXPECT_TRUE(IsApplicationFrameWindow(frame.get()));
    EXPECT_TRUE(IsModernAppWindow(frame.get()));
    EXPECT_FALSE(IsModernAppWindow(plain.get()));  // not a packaged process
  }
  {
    test::ScopedWindowsVersion w81(6, 3, 9600);
    EXPECT_FALSE(IsApplicationFrameWindow(frame.get()));
  }
}

TEST(WindowMarks, IgnoreMarkAndBrisolaMainWindow) {
  win::Window w = MakeWindow(L"CadrelleMarked", L"marked", WS_POPUP);
  EXPECT_FALSE(HasIgnoreWindowMark(w.get()));
  ::SetPropW(w.get(), kIgnoreWindowProperty, reinterpret_cast<HANDLE>(1));
  EXPECT_TRUE(HasIgnoreWindowMark(w.get()));
  ::RemovePropW(w.get(), kIgnoreWindowProperty);

  win::Window titled = MakeWindow(L"Tarnwell_BrisolaMainWindow", L"not empty", WS_POPUP);
  EXPECT_EQ(FindBrisolaMainWindow(), nullptr);
  win::Window untitled = MakeWindow(L"Tarnwell_BrisolaMainWindow", L"", WS_POPUP);
  EXPECT_EQ(FindBrisolaMainWindow(), untitled.get());
}

TEST(WindowHandles, InsertAndFind) {
  THandles handles;
  const auto h = [](INT_PTR v) { return reinterpret_cast<HWND>(v); };
  InsertHandle(handles, h(1), -1);
  InsertHandle(handles, h(3), 5);
  InsertHandle(handles, h(2), 1);
  InsertHandle(handles, h(0), 0);
  EXPECT_EQ(handles, (THandles{h(0), h(1), h(2), h(3)}));
  EXPECT_EQ(IndexOfHandle(handles, h(2)), 2);
  EXPECT_EQ(IndexOfHandle(handles, h(9)), -1);
}

TEST(WindowText, DirectAndSent) {
  win::Window w = MakeWindow(L"CadrelleTextWindow", L"caption \u00e9", WS_OVERLAPPEDWINDOW);
  std::wstring text;
  EXPECT_TRUE(GetWindowTextDirect(w.get(), text));
  EXPECT_EQ(text, L"caption \u00e9");
  EXPECT_EQ(GetWindowTextTimeoutW(w.get(), 200), L"caption \u00e9");
  EXPECT_EQ(GetWindowTextTimeoutA(w.get(), 200), WideToAnsi(L"caption \u00e9"));
  HWND gone = w.get();
  w.reset();
  text = L"stale";
  EXPECT_TRUE(GetWindowTextDirect(gone, text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(GetWindowTextTimeoutW(gone, 50), L"");
}

TEST(ProcessPaths, OwnProcessAndModules) {
  EXPECT_EQ(GetProcessImagePath(::GetCurrentProcessId(), false), GetHostExePath());
  EXPECT_EQ(FindProcessIdByExeName(L"SUPPORT_TESTS.EXE", 0), ::GetCurrentProcessId());
  EXPECT_EQ(FindProcessIdByExeName(L"no-such-program.exe", 0), 0u);
  EXPECT_EQ(FindOwnModule(L"KERNEL32.DLL"), ::GetModuleHandleW(L"kernel32.dll"));
  EXPECT_EQ(FindOwnModule(L"nosuch.dll"), nullptr);
  win::Window w = MakeWindow(L"CadrellePathWindow", L"path", WS_POPUP);
  const std::wstring path = GetWindowProcessPath(w.get(), true);
  EXPECT_EQ(::CompareStringOrdinal(path.c_str(), -1, GetHostExePath().c_str(), -1, TRUE), CSTR_EQUAL) << path;
  EXPECT_EQ(GetWindowProcessPath(nullptr, true), L"");
  // Trimmed; only a drive path is expanded; an unknown path stays as it is.
  EXPECT_EQ(GetLongPath(L"  relative\\name.exe \t"), L"relative\\name.exe");
  EXPECT_EQ(GetLongPath(L"C:\\does\\not\\exist.exe"), L"C:\\does\\not\\exist.exe");
  EXPECT_EQ(GetLongPath(L""), L"");
}

TEST(WindowIcons, NewHandlesFromClassOrStock) {
  win::Window w = MakeWindow(L"CadrelleIconWindow", L"icon", WS_OVERLAPPEDWINDOW);
  win::Icon small(GetWindowSmallIcon(w.get()));
  ASSERT_TRUE(small);
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(small.get(), &info));
  BITMAP bm{};
  ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, ::GetSystemMetrics(SM_CXSMICON));
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  win::Icon large(GetWindowLargeIcon(w.get(), true));
  EXPECT_TRUE(large);
  win::Icon stock(GetWindowLargeIcon(::GetDesktopWindow(), false));
  EXPECT_TRUE(stock);
}

TEST(WindowOwners, ChainsAndApplicationOwners) {
  SetWindowClassAtoms(test::AtomsFromNames());
  win::Window app = MakeWindow(L"TApplication", L"app", WS_POPUP);
  win::Window main = MakeWindow(L"CadrelleOwned", L"main", WS_OVERLAPPEDWINDOW, 0, app.get());
  win::Window dialog = MakeWindow(L"CadrelleOwned", L"dialog", WS_POPUP, 0, main.get());
  EXPECT_TRUE(IsOwnedBy(dialog.get(), app.get()));
  EXPECT_TRUE(IsOwnedBy(dialog.get(), main.get()));
  EXPECT_FALSE(IsOwnedBy(main.get(), dialog.get()));
  EXPECT_FALSE(IsOwnedBy(main.get(), main.get()));
  EXPECT_FALSE(IsOwnedBy(nullptr, main.get()));
  EXPECT_TRUE(IsOwnerRelated(main.get(), dialog.get()));
  EXPECT_TRUE(IsOwnerRelated(dialog.get(), app.get()));
  EXPECT_FALSE(IsOwnerRelated(app.get(), MakeWindow(L"CadrelleOwned", L"other", WS_POPUP).get()));

  RestoreOwnerAppWindow(main.get());
  EXPECT_TRUE(::IsWindowVisible(app.get()));
  HideOwnerAppWindow(main.get());
  EXPECT_FALSE(::IsWindowVisible(app.get()));
  RestoreOwnerAppWindow(dialog.get());  // its owner is no framework window
  EXPECT_FALSE(::IsWindowVisible(app.get()));
}

TEST(WindowOwners, ForegroundIsForced) {
  win::Window a = MakeWindow(L"CadrelleForeground", L"a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  win::Window b = MakeWindow(L"CadrelleForeground", L"b", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ForceForegroundWindow(a.get(), true);
  EXPECT_TRUE(IsForegroundWindow(a.get()));
  ForceForegroundWindow(b.get(), false);
  EXPECT_TRUE(IsForegroundWindow(b.get()));
  EXPECT_FALSE(IsForegroundWindow(nullptr));
}

TEST(SdiWindows, OfficeAndAcrobatSiblings) {
  win::Window excel = MakeWindow(L"XLMAIN", L"excel", WS_OVERLAPPEDWINDOW);
  win::Window doc1 = MakeWindow(L"MS-SDIa", L"book1", WS_OVERLAPPEDWINDOW);
  win::Window doc2 = MakeWindow(L"MS-SDIb", L"book2", WS_OVERLAPPEDWINDOW);
  win::Window other = MakeWindow(L"CadrelleOther", L"other", WS_OVERLAPPEDWINDOW);
  win::Window acrobat = MakeWindow(L"AdobeAcrobat", L"acrobat", WS_OVERLAPPEDWINDOW);
  win::Window offscreen = MakeWindow(L"AcrobatOffscreenDocumentWnd", L"pdf", WS_OVERLAPPEDWINDOW);
  win::Window powerpoint = MakeWindow(L"PP12FrameClass", L"slides", WS_OVERLAPPEDWINDOW);
  ShowOfficeSdiWindows(excel.get(), true);
  EXPECT_TRUE(::IsWindowVisible(doc1.get()) && ::IsWindowVisible(doc2.get()));
  EXPECT_FALSE(::IsWindowVisible(other.get()));
  EXPECT_FALSE(::IsWindowVisible(offscreen.get()));
  ShowOfficeSdiWindows(powerpoint.get(), false);  // PowerPoint frames too
  EXPECT_FALSE(::IsWindowVisible(doc1.get()) || ::IsWindowVisible(doc2.get()));
  ShowAcrobatSdiWindows(acrobat.get(), true);
  EXPECT_TRUE(::IsWindowVisible(offscreen.get()));
  ShowAcrobatSdiWindows(other.get(), false);  // not a main frame: nothing happens
  EXPECT_TRUE(::IsWindowVisible(offscreen.get()));
  EXPECT_EQ(FindSdiMainWindow(offscreen.get()), acrobat.get());
  const HWND main = FindSdiMainWindow(doc1.get());
  EXPECT_TRUE(main == excel.get() || main == powerpoint.get());
  EXPECT_EQ(FindSdiMainWindow(other.get()), nullptr);
}

TEST(ColorRoutines, BlendSwapAndHex) {
  EXPECT_EQ(SwapRedBlue(0x80112233u), 0x80332211u);
  EXPECT_EQ(BlendColors(0x00000000u, 0x00FFFFFFu, 0.5), 0xFF808080u);
  EXPECT_EQ(BlendColors(0x12102030u, 0x34405060u, 0.0), 0xFF102030u);
  EXPECT_EQ(BlendColors(0x12102030u, 0x34405060u, 1.0), 0xFF405060u);
  EXPECT_EQ(BlendColorsByAlpha(0xFF000000u, 0x00FFFFFFu), 0xFF000000u);
  EXPECT_EQ(BlendColorsByAlpha(0xFF000000u, 0xFFFFFFFFu), 0xFFFFFFFFu);
  struct Hex {
    const char* text;
    std::uint32_t value;
  };
  for (const Hex& c : {Hex{"78563412", 0x12345678u}, Hex{"FFffFFff", 0xFFFFFFFFu}, Hex{"123", 0},
                       Hex{"7856341", 0}, Hex{"785634120", 0}, Hex{"7856341G", 0x00345678u}, Hex{"", 0}}) {
    EXPECT_EQ(HexToCardinal(c.text), c.value) << c.text;
  }
}

TEST(WindowServices, MouseMessagesAndWaits) {
  struct Case {
    UINT message;
    UINT keys;
    bool doubleClick;
  };
  for (const Case& c : {Case{WM_LBUTTONDOWN, 1, false}, Case{WM_NCLBUTTONDBLCLK, 1, true},
                        Case{WM_RBUTTONUP, 2, false}, Case{WM_NCRBUTTONDBLCLK, 2, true},
                        Case{WM_MBUTTONDBLCLK, 16, true}, Case{WM_NCMBUTTONDOWN, 16, false},
                        Case{WM_MOUSEMOVE, 0, false}}) {
    UINT keys = 99;
    bool dbl = !c.doubleClick;
    MouseMessageToKeyState(c.message, keys, dbl);
    EXPECT_EQ(keys & ~0x18Cu, c.keys) << std::hex << c.message;  // modifier bits depend on the keyboard
    EXPECT_EQ(dbl, c.doubleClick) << std::hex << c.message;
  }
  win::Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_TRUE(WaitTimedOut(event.get(), 1));
  ::SetEvent(event.get());
  EXPECT_FALSE(WaitTimedOut(event.get(), 1));
  EXPECT_EQ(ClientToNonClientMouseMessage(WM_LBUTTONDOWN), static_cast<UINT>(WM_NCLBUTTONDOWN));
}

TEST(WindowServices, VisualStyleNameAndTaskbarTabs) {
  test::BindAll();
  std::wstring name = L"x", scheme = L"y";
  if (GetVisualStyleName(name, scheme)) {
    EXPECT_EQ(name.find(L'\\'), std::wstring::npos);
    EXPECT_EQ(name.find(L".msstyles"), std::wstring::npos);
  } else {
    EXPECT_TRUE(name.empty() && scheme.empty());
  }
  win::Window w = MakeWindow(L"CadrelleTaskbarTab", L"tab", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Whatever the shell answers, the calls return and COM stays initialised once.
  TaskbarDeleteTab(w.get());
  TaskbarAddTab(w.get());
  EXPECT_TRUE(EnsureComInitialized());
  InitCommonControlsAll();
}

// The mouse sonar ------------------------------------------------------------------------------

int Step(HWND w) { return static_cast<int>(reinterpret_cast<INT_PTR>(::GetPropW(w, kMouseSonarStepProperty))); }

TEST(MouseSonar, StepsThenDestroysItself) {
  ASSERT_TRUE(RegisterMouseSonarClass(::GetModuleHandleW(nullptr)));
  HWND sonar = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMouseSonarClass, L"", WS_POPUP, 300, 300, 200, 200,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(sonar, nullptr);
  // A foreign timer id only stops that timer.
  ::SendMessageW(sonar, WM_TIMER, 2, 0);
  EXPECT_EQ(Step(sonar), 0);
  EXPECT_FALSE(::IsWindowVisible(sonar));
  // Painted without the property: step 0, the outer circles over the green background.
  ::ShowWindow(sonar, SW_SHOWNA);
  ::UpdateWindow(sonar);
  {
    HDC dc = ::GetDC(sonar);
    EXPECT_EQ(::GetPixel(dc, 100, 100), RGB(0, 255, 0));
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(0, 255, 0));
    EXPECT_EQ(::GetPixel(dc, 50, 100), RGB(0, 255, 0));
    EXPECT_NE(::GetPixel(dc, 100, 0), RGB(0, 255, 0));  // on the outer white circle
    ::ReleaseDC(sonar, dc);
  }
  ::ShowWindow(sonar, SW_HIDE);
  for (int expected = 1; expected <= 4; ++expected) {
    ::SendMessageW(sonar, WM_TIMER, kMouseSonarTimerId, 0);
    EXPECT_EQ(Step(sonar), expected);
    EXPECT_TRUE(::IsWindowVisible(sonar));
  }
  ::SendMessageW(sonar, WM_TIMER, kMouseSonarTimerId, 0);
  EXPECT_FALSE(::IsWindow(sonar));
  UnregisterMouseSonarClass(::GetModuleHandleW(nullptr));
}

TEST(MouseSonar, RunsOnItsOwnTimer) {
  ASSERT_TRUE(RegisterMouseSonarClass(::GetModuleHandleW(nullptr)));
  HWND sonar = ::CreateWindowExW(WS_EX_TOOLWINDOW, kMouseSonarClass, L"", WS_POPUP, 300, 300, 200, 200, nullptr,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(sonar, nullptr);
  ::SetTimer(sonar, kMouseSonarTimerId, 10, nullptr);
  MSG msg;
  for (int i = 0; i < 500 && ::IsWindow(sonar); ++i) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  EXPECT_FALSE(::IsWindow(sonar));
  UnregisterMouseSonarClass(::GetModuleHandleW(nullptr));
}

}  // namespace
}  // namespace cadrelle

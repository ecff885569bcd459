// Window geometry, hit tests, visible rectangles, transparency and DPI on windows of this
// process.
#include <gtest/gtest.h>

#include "support/os/dwm_bindings.h"
#include "support/tests/window_test_support.h"
#include "support/windows/visible_window_rect.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_hit_test.h"
#include "support/windows/window_transparency.h"

namespace cadrelle {
namespace {

using test::MakeWindow;

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BindAll();
    SetWindowClassAtoms(test::AtomsFromNames());
  }
};

TEST_F(Geometry, CaptionButtonCounts) {
  struct Case {
    const wchar_t* cls;
    DWORD style, exStyle;
    int count;
  };
  const Case cases[] = {
      {L"CadrelleCount", WS_OVERLAPPEDWINDOW, 0, 3},
      {L"CadrelleCount", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 1},
      {L"CadrelleCount", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, 2},
      {L"CadrelleCount", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, WS_EX_CONTEXTHELP, 3},
      {L"CadrelleCount", WS_POPUP | WS_CAPTION, 0, 0},
      {L"CadrelleCount", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, 1},  // a tool window keeps only close
      {L"EXCEL7", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, 3},          // counted like a normal window
      {L"NUIDialog", WS_POPUP | WS_CAPTION, 0, 1},
      {L"Chrome_WidgetWin_1", WS_POPUP | WS_MINIMIZEBOX, 0, 3},
  };
  for (const Case& c : cases) {
    win::Window w = MakeWindow(c.cls, L"count", c.style, c.exStyle);
    EXPECT_EQ(GetCaptionButtonCount(w.get()), c.count) << c.cls << " " << std::hex << c.style << " " << c.exStyle;
  }
  win::Window plain = MakeWindow(L"CadrelleCount", L"count", WS_POPUP);
  EXPECT_EQ(GetCaptionButtonCount(plain.get(), L"NUIDialog"), 1);  // a given class name is used as is
  EXPECT_EQ(GetCaptionButtonCount(nullptr), 0);
}

TEST_F(Geometry, StylesShowStateAndCaptionHeights) {
  win::Window w = MakeWindow(L"CadrelleGeometry", L"geometry", WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW);
  EXPECT_TRUE(HasWindowStyle(w.get(), WS_CAPTION | WS_SYSMENU));
  EXPECT_FALSE(HasWindowStyle(w.get(), WS_CAPTION | WS_POPUP));
  EXPECT_TRUE(HasWindowExStyle(w.get(), WS_EX_APPWINDOW));
  EXPECT_FALSE(HasWindowExStyle(w.get(), WS_EX_APPWINDOW | WS_EX_TOPMOST));
  ::ShowWindow(w.get(), SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetWindowShowState(w.get()), 0);
  ::ShowWindow(w.get(), SW_SHOWMINNOACTIVE);
  EXPECT_EQ(GetWindowShowState(w.get()), 1);
  ::ShowWindow(w.get(), SW_SHOWMAXIMIZED);
  EXPECT_EQ(GetWindowShowState(w.get()), 2);
  ::ShowWindow(w.get(), SW_RESTORE);

  RECT adjusted{0, 0, 0, 0};
  ::AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW & ~WS_SYSMENU, FALSE, WS_EX_APPWINDOW);
  const int frame = ::GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(GetCaptionHeight(w.get(), 2), adjusted.bottom - adjusted.top);
  EXPECT_EQ(GetCaptionHeight(w.get(), 5), adjusted.bottom - adjusted.top);
  EXPECT_EQ(GetCaptionHeight(w.get(), 1), adjusted.bottom - adjusted.top - frame);
  EXPECT_EQ(GetCaptionHeight(w.get(), 0), adjusted.bottom - adjusted.top - 2 * frame);
  win::Window dialog = MakeWindow(L"CadrelleGeometry", L"dialog", WS_POPUP | WS_DLGFRAME);
  EXPECT_EQ(GetCaptionHeight(dialog.get(), 2) - GetCaptionHeight(dialog.get(), 1), ::GetSystemMetrics(SM_CYDLGFRAME));
  EXPECT_EQ(ClientToNonClientMouseMessage(WM_RBUTTONUP), static_cast<UINT>(WM_NCRBUTTONUP));
}

TEST_F(Geometry, NonClientHitTestsOfEdgesAndCorners) {
  const RECT at{200, 150, 600, 450};
  for (const bool rtl : {false, true}) {
    win::Window w = MakeWindow(L"CadrelleHit", L"hit", WS_OVERLAPPEDWINDOW, rtl ? WS_EX_LAYOUTRTL : 0, nullptr, at);
    RECT r;
    ::GetWindowRect(w.get(), &r);
    const LONG x = ::GetSystemMetrics(SM_CXFRAME), y = ::GetSystemMetrics(SM_CYFRAME);
    const LONG mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    struct Case {
      POINT p;
      int ltr, rtl;
    };
    const Case cases[] = {
        {{mx, my}, HTCLIENT, HTCLIENT},
        {{r.left, r.top}, HTTOPLEFT, HTTOPRIGHT},
        {{r.right - 1, r.top}, HTTOPRIGHT, HTTOPLEFT},
        {{r.left, r.bottom - 1}, HTBOTTOMLEFT, HTBOTTOMRIGHT},
        {{r.right - 1, r.bottom - 1}, HTBOTTOMRIGHT, HTBOTTOMLEFT},
        {{r.left, my}, HTLEFT, HTRIGHT},
        {{r.left + x - 1, my}, HTLEFT, HTRIGHT},
        {{r.left + x, my}, HTCLIENT, HTCLIENT},
        {{mx, r.top}, HTTOP, HTTOP},
        {{r.right - 1, my}, HTRIGHT, HTLEFT},
        {{mx, r.bottom - 1}, HTBOTTOM, HTBOTTOM},
        {{mx, r.bottom - y}, HTBOTTOM, HTBOTTOM},
        {{r.right, my}, 0, 0},
        {{r.left - 1, r.top - 1}, 0, 0},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(NonClientHitTest(c.p, w.get()), rtl ? c.rtl : c.ltr) << c.p.x << "," << c.p.y << " rtl " << rtl;
    }
  }
  EXPECT_EQ(NonClientHitTest({0, 0}, nullptr), 0);
}

TEST_F(Geometry, ApplicationFramesHaveADeeperTopBand) {
  test::ScopedWindowsVersion w10(10, 0, 19045);
  SetWindowClassAtoms(test::AtomsFromNames());
  win::Window w = MakeWindow(L"ApplicationFrameWindow", L"frame", WS_OVERLAPPEDWINDOW);
  RECT r;
  ::GetWindowRect(w.get(), &r);
  const double scale = GetWindowScale(w.get());
  const LONG x = ScaleBy(::GetSystemMetrics(SM_CXFRAME), scale), y = ScaleBy(::GetSystemMetrics(SM_CYFRAME), scale);
  EXPECT_EQ(NonClientHitTest({r.left + 3 * x, r.top + y + 1}, w.get()), HTTOP);
  EXPECT_EQ(NonClientHitTest({r.left + 3 * x, r.top + 2 * y}, w.get()), HTCLIENT);
}

TEST_F(Geometry, CaptionHitTestsOfButtons) {
  const RECT at{200, 150, 700, 450};
  for (const bool rtl : {false, true}) {
    win::Window w = MakeWindow(L"CadrelleCaption", L"caption", WS_OVERLAPPEDWINDOW, rtl ? WS_EX_LAYOUTRTL : 0, nullptr, at);
    RECT r;
    ::GetWindowRect(w.get(), &r);
    const SIZE frame = GetFrameSize(w.get());
    const SIZE b = GetCaptionButtonInnerSize(DwmIsCompositionEnabledDyn());
    const LONG y = r.top + frame.cy + b.cy / 2;
    // The n-th button from the trailing edge (close is 0).
    const auto button = [&](int n) {
      return rtl ? r.left + frame.cx + n * b.cx + b.cx / 2 : r.right - frame.cx - n * b.cx - b.cx / 2;
    };
    const LONG menu = rtl ? r.right - frame.cx - b.cx / 2 : r.left + frame.cx + b.cx / 2;
    EXPECT_EQ(CaptionHitTest({button(0), y}, w.get()), HTCLOSE) << rtl;
    EXPECT_EQ(CaptionHitTest({button(1), y}, w.get()), HTMAXBUTTON) << rtl;
    EXPECT_EQ(CaptionHitTest({button(2), y}, w.get()), HTMINBUTTON) << rtl;
    EXPECT_EQ(CaptionHitTest({menu, y}, w.get()), HTSYSMENU) << rtl;
    EXPECT_EQ(CaptionHitTest({(r.left + r.right) / 2, y}, w.get()), HTCAPTION) << rtl;
    EXPECT_EQ(CaptionHitTest({(r.left + r.right) / 2, r.bottom - 20}, w.get()), 0) << rtl;
    EXPECT_TRUE(PointInCaptionBar({(r.left + r.right) / 2, y}, w.get()));
    EXPECT_FALSE(PointInCaptionBar({(r.left + r.right) / 2, r.bottom - 20}, w.get()));
    EXPECT_FALSE(PointInCaptionBar({r.left, y}, w.get()));  // on the frame
  }
  win::Window help = MakeWindow(L"CadrelleCaption", L"help", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP,
                                nullptr, at);
  RECT r;
  ::GetWindowRect(help.get(), &r);
  const SIZE frame = GetFrameSize(help.get());
  const SIZE b = GetCaptionButtonInnerSize(false);
  const LONG y = r.top + frame.cy + b.cy / 2;
  EXPECT_EQ(CaptionHitTest({r.right - frame.cx - b.cx - b.cx / 2, y}, help.get()), HTHELP);
  EXPECT_EQ(CaptionHitTest({r.right - frame.cx - 2 * b.cx - b.cx / 2, y}, help.get()), HTCAPTION);

  win::Window bare = MakeWindow(L"CadrelleCaption", L"bare", WS_POPUP | WS_CAPTION, 0, nullptr, at);
  ::GetWindowRect(bare.get(), &r);
  EXPECT_EQ(CaptionHitTest({r.right - 12, y}, bare.get()), HTCAPTION);  // no buttons: all caption
  EXPECT_EQ(CaptionHitTest({r.right - 12, r.bottom - 10}, bare.get()), 0);
}

TEST_F(Geometry, CaptionButtonSizes) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  const ThemeFunctions& theme = ThemeApi();
  const bool styled = ThemesAvailable() && theme.IsThemeActive && theme.IsThemeActive();
  if (!styled) {
    const SIZE s = GetCaptionButtonSize(true);
    EXPECT_EQ(s.cx, m.iCaptionWidth);
    EXPECT_EQ(s.cy, m.iCaptionHeight);
  }
  const SIZE size = GetCaptionButtonSize(false), inner = GetCaptionButtonInnerSize(false);
  EXPECT_EQ(inner.cx, size.cx - 4);
  EXPECT_EQ(inner.cy, size.cy - 4);
  const SIZE small = GetSmallCaptionButtonInnerSize();
  EXPECT_EQ(small.cx, ::GetSystemMetrics(SM_CXSMSIZE) - 4);
  EXPECT_EQ(small.cy, ::GetSystemMetrics(SM_CYSMSIZE) - 4);
}

// Frame bounds ----------------------------------------------------------------------------------

HRESULT WINAPI FakeCompositionOn(BOOL* enabled) {
  *enabled = TRUE;
  return S_OK;
}
RECT g_bounds{};
HRESULT WINAPI FakeFrameBounds(HWND, DWORD attribute, void* value, DWORD size) {
  if (attribute != DWMWA_EXTENDED_FRAME_BOUNDS || size != sizeof(RECT)) return E_INVALIDARG;
  *static_cast<RECT*>(value) = g_bounds;
  return S_OK;
}

// Two monitors: 0 maps 1:1, 1 halves coordinates (200 % scaling).
class FakeMapper : public MonitorCoordinateMapper {
 public:
  int DesktopMonitorCount() override { return 2; }
  bool MapPhysicalToLogical(int index, RECT& rect) override {
    if (index == 1) rect = {rect.left / 2, rect.top / 2, rect.right / 2, rect.bottom / 2};
    return true;
  }
  bool MapPhysicalToLogicalNearest(const RECT&, RECT& rect) override {
    ++nearestCalls;
    rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    return true;
  }
  int nearestCalls = 0;
};

TEST_F(Geometry, VisibleRectangleUnderComposition) {
  win::Window w = MakeWindow(L"CadrelleVisible", L"visible", WS_OVERLAPPEDWINDOW, 0, nullptr, {100, 100, 400, 300});
  RECT r;
  ::GetWindowRect(w.get(), &r);
  // Without composition (always so under Wine): the window rectangle, and no adjustment.
  RECT visible = GetVisibleWindowRect(w.get());
  EXPECT_TRUE(::EqualRect(&visible, &r));
  RECT adjusted = {1, 2, 3, 4};
  AdjustRectByFrameBounds(w.get(), adjusted, 1);
  EXPECT_EQ(adjusted.left, 1);
  EXPECT_EQ(adjusted.bottom, 4);

  ScopedDwmFunction on("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&FakeCompositionOn));
  ScopedDwmFunction bounds("DwmGetWindowAttribute", reinterpret_cast<FARPROC>(&FakeFrameBounds));
  // Physical bounds at twice the logical size, inset by 7 logical pixels.
  g_bounds = {2 * (r.left + 7), 2 * r.top, 2 * (r.right - 7), 2 * (r.bottom - 7)};
  visible = GetVisibleWindowRect(w.get());
  EXPECT_EQ(visible.left, 2 * (r.left + 7));  // no monitor model: as the system gives them
  FakeMapper mapper;
  SetMonitorCoordinateMapper(&mapper);
  {
    test::ScopedWindowsVersion w10(10, 0, 19045);
    ScopedDwmFunction on10("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&FakeCompositionOn));
    ScopedDwmFunction bounds10("DwmGetWindowAttribute", reinterpret_cast<FARPROC>(&FakeFrameBounds));
    visible = GetVisibleWindowRect(w.get());
    const RECT expected{r.left + 7, r.top, r.right - 7, r.bottom - 7};  // the monitor closest to the window
    EXPECT_TRUE(::EqualRect(&visible, &expected));
    RECT rect = r;
    AdjustRectByFrameBounds(w.get(), rect, 1);
    EXPECT_TRUE(::EqualRect(&rect, &expected));
    AdjustRectByFrameBounds(w.get(), rect, -1);
    EXPECT_TRUE(::EqualRect(&rect, &r));
    EXPECT_EQ(mapper.nearestCalls, 0);
  }
  {
    test::ScopedWindowsVersion w7(6, 1, 7601);
    ScopedDwmFunction on7("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&FakeCompositionOn));
    ScopedDwmFunction bounds7("DwmGetWindowAttribute", reinterpret_cast<FARPROC>(&FakeFrameBounds));
    visible = GetVisibleWindowRect(w.get());
    EXPECT_EQ(visible.left, g_bounds.left + 1);  // before 8.1: the nearest monitor's mapping
    EXPECT_EQ(mapper.nearestCalls, 1);
  }
  SetMonitorCoordinateMapper(nullptr);
}

TEST_F(Geometry, RectanglesOfMarkedWindowsMapToTheirParent) {
  win::Window parent = MakeWindow(L"CadrelleParent", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr,
                                  {100, 100, 500, 400});
  win::Window child = MakeWindow(L"CadrelleChild", L"child", WS_CHILD | WS_VISIBLE, 0, parent.get(), {10, 10, 50, 50});
  POINT origin{0, 0};
  ::ClientToScreen(parent.get(), &origin);
  RECT rect{origin.x + 5, origin.y + 6, origin.x + 25, origin.y + 26};
  const RECT unmarked = rect;
  MapRectToMarkedParent(child.get(), rect);
  EXPECT_TRUE(::EqualRect(&rect, &unmarked));
  ::SetPropW(child.get(), MAKEINTATOM(ClassAtoms().mapToParentProperty), reinterpret_cast<HANDLE>(1));
  MapRectToMarkedParent(child.get(), rect);
  const RECT expected{5, 6, 25, 26};
  EXPECT_TRUE(::EqualRect(&rect, &expected));
  ::RemovePropW(child.get(), MAKEINTATOM(ClassAtoms().mapToParentProperty));
}

// Transparency ------------------------------------------------------------------------------

struct Layered {
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
};
Layered Read(HWND w) {
  Layered l;
  ::GetLayeredWindowAttributes(w, &l.key, &l.alpha, &l.flags);
  return l;
}

TEST_F(Geometry, TransparencyRoundTrips) {
  struct Case {
    int percent;
    BYTE alpha;
  };
  for (const Case& c : {Case{0, 255}, Case{30, 178}, Case{50, 127}, Case{100, 0}, Case{-5, 255}, Case{250, 0}}) {
    EXPECT_EQ(TransparencyToAlpha(c.percent), c.alpha) << c.percent;
  }
  win::Window w = MakeWindow(L"CadrelleLayered", L"layered", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ::SetLastError(0);
  int percent = -1;
  EXPECT_FALSE(GetLayeredTransparency(w.get(), percent));  // not layered yet
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(::GetLastError(), 0u);

  EXPECT_TRUE(SetWindowTransparency(w.get(), 30));
  EXPECT_TRUE(HasWindowExStyle(w.get(), WS_EX_LAYERED));
  EXPECT_EQ(Read(w.get()).alpha, 178);
  EXPECT_EQ(Read(w.get()).flags, static_cast<DWORD>(LWA_ALPHA));
  EXPECT_EQ(GetWindowTransparency(w.get()), 30);
  EXPECT_TRUE(SetWindowTransparency(w.get(), 100));
  EXPECT_EQ(Read(w.get()).alpha, 0);
  EXPECT_EQ(GetWindowTransparency(w.get()), 100);

  // A colour key survives a change of alpha.
  ::SetLayeredWindowAttributes(w.get(), RGB(1, 2, 3), 255, LWA_COLORKEY);
  EXPECT_TRUE(SetWindowTransparency(w.get(), 50));
  const Layered l = Read(w.get());
  EXPECT_EQ(l.key, RGB(1, 2, 3));
  EXPECT_EQ(l.flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_TRUE(GetLayeredTransparency(w.get(), percent));
  EXPECT_EQ(percent, 50);

  RemoveWindowTransparency(w.get());
  EXPECT_FALSE(HasWindowExStyle(w.get(), WS_EX_LAYERED));
  RemoveWindowTransparency(w.get());  // not layered: nothing to do
  EXPECT_FALSE(HasWindowExStyle(w.get(), WS_EX_LAYERED));
}

TEST_F(Geometry, TransparencyOfHiddenWindows) {
  win::Window w = MakeWindow(L"CadrelleHiddenLayered", L"hidden", WS_OVERLAPPEDWINDOW, 0, nullptr, {120, 130, 420, 330});
  RECT before;
  ::GetWindowRect(w.get(), &before);
  ASSERT_FALSE(::IsWindowVisible(w.get()));
  EXPECT_TRUE(SetWindowTransparencyHidden(w.get(), 30));
  EXPECT_FALSE(::IsWindowVisible(w.get()));
  RECT after;
  ::GetWindowRect(w.get(), &after);
  EXPECT_TRUE(::EqualRect(&before, &after));
  EXPECT_EQ(Read(w.get()).alpha, 178);
  ::ShowWindow(w.get(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(SetWindowTransparencyHidden(w.get(), 0));
  EXPECT_EQ(Read(w.get()).alpha, 255);
}

TEST_F(Geometry, WindowAndMonitorDpi) {
  HDC screen = ::GetDC(nullptr);
  const UINT logPixels = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(GetSystemDpi(), logPixels);
  win::Window w = MakeWindow(L"CadrelleDpi", L"dpi", WS_OVERLAPPEDWINDOW);
  HMONITOR monitor = ::MonitorFromWindow(w.get(), MONITOR_DEFAULTTONEAREST);
  for (const auto& v : {std::pair{6u, 1u}, std::pair{6u, 3u}, std::pair{10u, 0u}}) {
    test::ScopedWindowsVersion version(v.first, v.second, v.first == 10 ? 19045 : 9600);
    EXPECT_EQ(GetWindowDpi(w.get()), logPixels) << v.first << "." << v.second;
    EXPECT_EQ(GetMonitorDpi(monitor), logPixels) << v.first << "." << v.second;
    EXPECT_DOUBLE_EQ(GetWindowScale(w.get()), 1.0);
  }
  EXPECT_EQ(ScaleBy(10, 1.25), 13);
  EXPECT_EQ(ScaleBy(7, 1.5), 11);
}

}  // namespace
}  // namespace cadrelle

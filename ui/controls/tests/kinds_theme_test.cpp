// The group box with and without visual styles. The theme functions are replaced by the
// test's own (the theme queries a style would answer), so the themed painting is seen
// whatever theme the system runs: the group-box part in the state of the box, over the client
// area from half the caption's height down, the caption left out of the frame and drawn by
// the theme's text function 8 pixels in. Without a theme the classic frame is drawn.
#include <gtest/gtest.h>

#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

#include "support/os/theme_bindings.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

struct ThemeCalls {
  int opened = 0, closed = 0;
  std::vector<int> backgroundStates, textStates;
  RECT background{}, text{};
};
ThemeCalls* calls = nullptr;
HTHEME const kFakeTheme = reinterpret_cast<HTHEME>(0x7E57);

HTHEME WINAPI FakeOpen(HWND, LPCWSTR cls) {
  ++calls->opened;
  return std::wstring_view(cls) == L"Button" ? kFakeTheme : nullptr;
}
HRESULT WINAPI FakeClose(HTHEME theme) {
  if (theme == kFakeTheme) ++calls->closed;
  return S_OK;
}
HRESULT WINAPI FakeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT*) {
  if (theme != kFakeTheme || part != BP_GROUPBOX) return E_FAIL;
  calls->backgroundStates.push_back(state);
  calls->background = *rect;
  ::FrameRect(dc, rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  return S_OK;
}
HRESULT WINAPI FakeText(HTHEME theme, HDC, int part, int state, LPCWSTR, int, DWORD, DWORD, LPCRECT rect) {
  if (theme != kFakeTheme || part != BP_GROUPBOX) return E_FAIL;
  calls->textStates.push_back(state);
  calls->text = *rect;
  return S_OK;
}

using KindsTheme = KindsTest;

TEST_F(KindsTheme, GroupBoxPaintsThroughTheThemeWhenThereIsOne) {
  BindThemeFunctions();
  if (!ThemesAvailable()) GTEST_SKIP() << "no visual-styles library to bind";
  ThemeCalls seen;
  calls = &seen;
  {
    ScopedThemeFunction open("OpenThemeData", reinterpret_cast<FARPROC>(&FakeOpen));
    ScopedThemeFunction close("CloseThemeData", reinterpret_cast<FARPROC>(&FakeClose));
    ScopedThemeFunction background("DrawThemeBackground", reinterpret_cast<FARPROC>(&FakeBackground));
    ScopedThemeFunction text("DrawThemeText", reinterpret_cast<FARPROC>(&FakeText));
    RefPtr<TStandInWindow> window = MakeWindow();
    RefPtr<TUIControl> group =
        AddControl(window.get(), "group{Left=10\\Top=10\\Width=200\\Height=100\\Caption=Options}", "group");
    AttachRoot(window.get());
    window->Realize();
    const HWND box = dynamic_cast<widgets::WinWidget&>(*group->GetControl()).Handle();
    ::UpdateWindow(box);
    const SIZE caption = widgets::MeasureWidgetText(*group->GetControl(), L" Options ", DT_SINGLELINE);
    ASSERT_FALSE(seen.backgroundStates.empty()) << "not painted through the theme";
    EXPECT_EQ(seen.backgroundStates.back(), GBS_NORMAL);
    EXPECT_EQ(seen.background.top, caption.cy / 2);
    EXPECT_EQ(seen.background.right, 200);
    ASSERT_FALSE(seen.textStates.empty());
    EXPECT_EQ(seen.text.left, 8);
    EXPECT_EQ(seen.text.right - seen.text.left, caption.cx);

    group->SetParam("Enabled", Value::Bool(false));
    ::UpdateWindow(box);
    EXPECT_EQ(seen.backgroundStates.back(), GBS_DISABLED);
    EXPECT_EQ(seen.textStates.back(), GBS_DISABLED);
    // A theme change opens it anew; the window's end closes it.
    ::SendMessageW(box, WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(seen.opened, 2);
    DetachRoot(window.get());
    EXPECT_EQ(seen.closed, 2);
  }
  calls = nullptr;
}

TEST_F(KindsTheme, GroupBoxWithoutThemeDrawsTheClassicFrame) {
  BindThemeFunctions();
  ThemeCalls seen;
  calls = &seen;
  ScopedThemeFunction open("OpenThemeData", nullptr);
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> group =
      AddControl(window.get(), "group{Left=10\\Top=10\\Width=200\\Height=100\\Caption=Options}", "group");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const HWND box = dynamic_cast<widgets::WinWidget&>(*group->GetControl()).Handle();
  RECT area{};
  ::GetWindowRect(box, &area);
  const auto pixels = testing::SettledScreen(area);
  ASSERT_TRUE(pixels);
  const int width = area.right - area.left, height = area.bottom - area.top;
  // The etched frame's shadow line runs down the left edge, below the caption.
  const DWORD shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const DWORD shadowRgb = ((shadow & 0xFF) << 16) | (shadow & 0xFF00) | ((shadow >> 16) & 0xFF);
  EXPECT_EQ((*pixels)[static_cast<std::size_t>(height / 2) * width], shadowRgb);
  EXPECT_TRUE(seen.backgroundStates.empty());
  calls = nullptr;
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest

// The preview client without desktop composition (as under Wine): the fit of a source into the
// limits, the preview service's path against a stand-in service in this process, the place of
// a hover preview beside an icon and its tooltip, and the clicks a popup preview passes on.
#include <windows.h>

#include <gtest/gtest.h>

#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/preview/preview_client.h"
#include "hookengine/tests/helpers/preview_service_standin.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using testing::PreviewServiceStandIn;

TEST(PreviewFit, KeepsTheSourcesAspectInsideTheLimitsAndNeverEnlarges) {
  struct Case {
    SIZE source;
    int maxWidth, maxHeight;
    SIZE expected;
  } cases[] = {
      {{1600, 900}, 320, 240, {320, 180}},
      {{200, 100}, 320, 240, {200, 100}},
      {{900, 1600}, 320, 240, {135, 240}},
      {{0, 100}, 320, 240, {0, 0}},
      {{100, -5}, 320, 240, {0, 0}},
      {{400, 200}, 320, 240, {320, 160}},
      {{320, 100}, 320, 240, {320, 100}},
      // Halves go to the even neighbour: 7.5 -> 8, 12.5 -> 12.
      {{30, 20}, 50, 5, {8, 5}},
      {{50, 20}, 100, 5, {12, 5}},
      {{40, 10}, 30, 50, {30, 8}},
      {{60, 15}, 50, 50, {50, 12}},
  };
  for (const Case& c : cases) {
    const SIZE fitted = FitPreviewSize(c.source, c.maxWidth, c.maxHeight);
    EXPECT_EQ(fitted.cx, c.expected.cx) << c.source.cx << "x" << c.source.cy << " in " << c.maxWidth << "x" << c.maxHeight;
    EXPECT_EQ(fitted.cy, c.expected.cy) << c.source.cx << "x" << c.source.cy << " in " << c.maxWidth << "x" << c.maxHeight;
  }
}

// A plain window of this program: the preview's source or its owner.
win::Window MakeWindow(const wchar_t* className) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  ::RegisterClassW(&wc);
  return win::Window(::CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                       wc.hInstance, nullptr));
}

TEST(PreviewClient, WithoutTheServiceShowDoesNothing) {
  ASSERT_FALSE(::FindWindowExW(HWND_MESSAGE, nullptr, PreviewServiceStandIn::kClass, nullptr));
  EXPECT_FALSE(TPreviewClientWindow::IsPreviewServiceActive());
  win::Window source = MakeWindow(L"CadrellePreviewSource");
  TPreviewClientWindow preview(nullptr);
  preview.SetWnd(source.get());
  preview.Show(320, 240);
  EXPECT_EQ(preview.PreviewWnd(), nullptr);
  EXPECT_FALSE(preview.IsVisible());
  EXPECT_FALSE(preview.IsSizeNormal());
}

TEST(PreviewClient, TheServicesSizeIsFittedAndASizeOfZeroShowsNothing) {
  PreviewServiceStandIn service(RGB(0x33, 0x99, 0xCC));
  ASSERT_TRUE(service.Window());
  EXPECT_TRUE(TPreviewClientWindow::IsPreviewServiceActive());
  win::Window source = MakeWindow(L"CadrellePreviewSource");
  struct Case {
    SIZE reported;
    SIZE shown;
  } cases[] = {{{1600, 900}, {320, 180}}, {{200, 100}, {200, 100}}, {{0, 0}, {0, 0}}, {{0, 300}, {0, 0}}};
  for (const Case& c : cases) {
    service.SetSize(source.get(), c.reported);
    TPreviewClientWindow preview(nullptr);
    preview.SetWnd(source.get());
    preview.Show(320, 240, nullptr, 0, nullptr);
    EXPECT_EQ(preview.PreviewSize().cx, c.shown.cx) << c.reported.cx << "x" << c.reported.cy;
    EXPECT_EQ(preview.PreviewSize().cy, c.shown.cy) << c.reported.cx << "x" << c.reported.cy;
    EXPECT_EQ(preview.IsVisible(), c.shown.cx > 0) << c.reported.cx << "x" << c.reported.cy;
    if (c.shown.cx > 0) {
      // The popup's client area is the fitted size; the frame grows around it.
      RECT client{};
      ::GetClientRect(preview.PreviewWnd(), &client);
      EXPECT_EQ(client.right, c.shown.cx);
      EXPECT_EQ(client.bottom, c.shown.cy);
    }
  }
  // The service was asked to capture the source for each new preview.
  ASSERT_FALSE(service.Prepared().empty());
  EXPECT_EQ(service.Prepared().front(), source.get());
  TPreviewClientWindow preview(nullptr);
  preview.SetWnd(source.get());
  EXPECT_TRUE(preview.IsSizeNormal());
}

TEST(PreviewClient, AHoverPreviewSitsBelowTheIconAndItsTipOrAboveThemAtTheWorkAreasBottom) {
  const RECT work = MMCGetDesktopMonitorWorkRectForRect(RECT{100, 100, 122, 122});
  const int edge = ::GetSystemMetrics(SM_CYEDGE);
  TPreviewClientWindow preview(nullptr);
  // Room below: under the tooltip, at the icon's left.
  RECT icon{100, 100, 122, 122}, tip{110, 124, 200, 144};
  RECT rect{0, 0, 120, 80};
  preview.PlacePreviewWindowRectNearIconAndTooltip(icon, tip, rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 144 + edge);
  EXPECT_EQ(rect.right - rect.left, 120);
  EXPECT_EQ(rect.bottom - rect.top, 80);
  // At the bottom right: pulled left inside the work area and put above the icon and its tip.
  icon = {work.right - 30, work.bottom - 60, work.right - 8, work.bottom - 38};
  tip = {work.right - 90, work.bottom - 36, work.right - 2, work.bottom - 16};
  rect = {0, 0, 120, 80};
  preview.PlacePreviewWindowRectNearIconAndTooltip(icon, tip, rect);
  EXPECT_EQ(rect.right, work.right);
  EXPECT_EQ(rect.bottom, icon.top - edge);
  EXPECT_EQ(rect.bottom - rect.top, 80);
  // Left of the work area: pulled right.
  icon = {work.left - 10, 100, work.left + 12, 122};
  tip = icon;
  rect = {0, 0, 120, 80};
  preview.PlacePreviewWindowRectNearIconAndTooltip(icon, tip, rect);
  EXPECT_EQ(rect.left, work.left);
}

TEST(PreviewClient, ClicksOnAPopupPreviewReachTheOwnerWithTheirMessageAndTheId) {
  PreviewServiceStandIn service(RGB(0x33, 0x99, 0xCC));
  win::Window source = MakeWindow(L"CadrellePreviewSource");
  win::Window owner = MakeWindow(L"CadrellePreviewOwner");
  TPreviewClientWindow preview(nullptr);
  preview.SetWnd(source.get());
  preview.SetOwnerWnd(owner.get());
  preview.SetID(0x4711);
  preview.Show(320, 240, nullptr, 0, nullptr);
  ASSERT_TRUE(preview.IsVisible());
  for (UINT click : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP}) {
    ::SendMessageW(preview.PreviewWnd(), click, 0, MAKELPARAM(5, 5));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, owner.get(), preview::Forwarded, preview::Forwarded, PM_REMOVE)) << click;
    EXPECT_EQ(msg.wParam, click);
    EXPECT_EQ(msg.lParam, 0x4711);
  }
  // Other input stays with the preview.
  ::SendMessageW(preview.PreviewWnd(), WM_RBUTTONDOWN, 0, 0);
  MSG msg{};
  EXPECT_FALSE(::PeekMessageW(&msg, owner.get(), preview::Forwarded, preview::Forwarded, PM_REMOVE));
  // The popup preview is not activated by a click.
  EXPECT_EQ(::SendMessageW(preview.PreviewWnd(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  preview.Hide();
  EXPECT_FALSE(preview.IsVisible());
}

}  // namespace
}  // namespace cadrelle::hook

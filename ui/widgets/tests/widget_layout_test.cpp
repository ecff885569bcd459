// Frames aligned in a real form: their bounds equal their windows', the screen shows each
// colour where its alignment puts it, a border drag of the form flows back into the bounds
// and an anchored child keeps its distances.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/win/unique_handle.h"
#include "ui/widgets/graphic_widget.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

using test::ExpectBoundsMatchWindow;
using test::WindowBounds;

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kPurple = 0x800080;

struct AlignedForm {
  AlignedForm() {
    form.SetBounds(40, 40, 420, 330);
    form.SetCaption(L"Aligned frames");
    auto add = [&](Frame& frame, Align align, TColor color, RECT bounds) {
      frame.SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom);
      frame.SetColor(color);
      frame.SetAlign(align);
      frame.SetParent(&form);
    };
    add(top, Align::Top, kRed, {0, 0, 10, 50});
    add(bottom, Align::Bottom, kGreen, {0, 0, 10, 40});
    add(left, Align::Left, kBlue, {0, 0, 70, 10});
    add(client, Align::Client, kYellow, {0, 0, 10, 10});
    form.Show();
    // Placed once the client frame has its size: the anchors measure from there.
    anchored.SetBounds(200, 120, 60, 30);
    anchored.SetColor(kPurple);
    anchored.SetAnchors(akRight | akBottom);
    anchored.SetParent(&client);
  }
  Form form;
  Frame top, bottom, left, client, anchored;
};

// The screen colour a TColor of RGB value shows as in a capture (0x00RRGGBB).
DWORD Captured(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

// The colour at a point of the form's client area on the screen.
DWORD ColourAt(Form& form, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(form.HandleIfExists(), &p);
  const auto pixels = testing::CaptureScreen({p.x, p.y, p.x + 1, p.y + 1});
  return pixels.empty() ? 0xFFFFFFFF : pixels[0];
}

class WidgetLayout : public test::WidgetTest {};

TEST_F(WidgetLayout, AlignedFramesMatchTheirWindowsAndTheScreen) {
  AlignedForm f;
  ASSERT_TRUE(Foreground(f.form.HandleIfExists()));
  const int w = f.form.ClientWidth(), h = f.form.ClientHeight();
  ASSERT_GT(w, 200);
  const RECT top = f.top.BoundsRect(), bottom = f.bottom.BoundsRect(), left = f.left.BoundsRect(),
             client = f.client.BoundsRect();
  EXPECT_TRUE((top.left == 0 && top.top == 0 && top.right == w && top.bottom == 50));
  EXPECT_TRUE((bottom.left == 0 && bottom.top == h - 40 && bottom.right == w && bottom.bottom == h));
  EXPECT_TRUE((left.left == 0 && left.top == 50 && left.right == 70 && left.bottom == h - 40));
  EXPECT_TRUE((client.left == 70 && client.top == 50 && client.right == w && client.bottom == h - 40));
  for (WinWidget* frame : {static_cast<WinWidget*>(&f.top), static_cast<WinWidget*>(&f.bottom),
                           static_cast<WinWidget*>(&f.left), static_cast<WinWidget*>(&f.client),
                           static_cast<WinWidget*>(&f.anchored)})
    ExpectBoundsMatchWindow(*frame, "after the first alignment");

  ASSERT_TRUE(PumpUntil([&] { return ColourAt(f.form, w / 2, 10) == Captured(kRed); }, 5000)) << "nothing painted";
  struct Probe {
    int x, y;
    TColor colour;
    const char* where;
  } probes[] = {{w / 2, 25, kRed, "top"},          {w / 2, h - 20, kGreen, "bottom"},
                {35, h / 2, kBlue, "left"},        {80, 60, kYellow, "client"},
                {70 + 200 + 30, 50 + 120 + 15, kPurple, "anchored child"}};
  for (const Probe& probe : probes)
    EXPECT_EQ(ColourAt(f.form, probe.x, probe.y), Captured(probe.colour)) << probe.where;
  EXPECT_TRUE(errors.empty());
}

TEST_F(WidgetLayout, ResizeFromOutsideFlowsBackAndKeepsTheAnchoredDistances) {
  AlignedForm f;
  HWND form = f.form.HandleIfExists();
  ASSERT_TRUE(Foreground(form));
  const RECT anchored = f.anchored.BoundsRect();
  const int rightGap = f.client.ClientWidth() - anchored.right, bottomGap = f.client.ClientHeight() - anchored.bottom;
  int resizes = 0;
  f.form.OnResize.Set([&](Widget&) { ++resizes; });

  // The system's size loop ends a border drag with such a move of the window; the widget
  // layer did not ask for it.
  RECT window;
  ::GetWindowRect(form, &window);
  ::SetWindowPos(form, nullptr, window.left, window.top, window.right - window.left + 60,
                 window.bottom - window.top + 40, SWP_NOZORDER | SWP_NOACTIVATE);
  Fence();
  ExpectBoundsMatchWindow(f.form, "form");
  EXPECT_EQ(resizes, 1);
  for (WinWidget* frame : {static_cast<WinWidget*>(&f.top), static_cast<WinWidget*>(&f.bottom),
                           static_cast<WinWidget*>(&f.left), static_cast<WinWidget*>(&f.client),
                           static_cast<WinWidget*>(&f.anchored)})
    ExpectBoundsMatchWindow(*frame, "after the resize");
  EXPECT_EQ(f.top.Width(), f.form.ClientWidth());
  EXPECT_EQ(f.client.ClientWidth() - f.anchored.BoundsRect().right, rightGap);
  EXPECT_EQ(f.client.ClientHeight() - f.anchored.BoundsRect().bottom, bottomGap);
  EXPECT_EQ(f.anchored.Width(), anchored.right - anchored.left);
  EXPECT_TRUE(errors.empty());
}

// The size loop of a border drag, as the form's thread sees it.
HANDLE g_sizeLoopEntered = nullptr;
std::atomic<bool> g_sizeLoopEnded{false};
LRESULT CALLBACK SizeLoopWatch(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_ENTERSIZEMOVE) ::SetEvent(g_sizeLoopEntered);
  if (code == HC_ACTION && call->message == WM_EXITSIZEMOVE) g_sizeLoopEnded = true;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WidgetLayout, BorderDragWithTheMouseFlowsBackAndKeepsTheAnchoredDistances) {
  AlignedForm f;
  HWND form = f.form.HandleIfExists();
  ASSERT_TRUE(Foreground(form));
  const RECT anchored = f.anchored.BoundsRect();
  const int rightGap = f.client.ClientWidth() - anchored.right, bottomGap = f.client.ClientHeight() - anchored.bottom;
  RECT before;
  ::GetWindowRect(form, &before);
  const POINT grip{before.right - 2, before.bottom - 2};
  ASSERT_EQ(::SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTBOTTOMRIGHT);
  ASSERT_TRUE(testing::MouseTo(grip));

  // The size loop runs inside this thread's message handling, so the mouse is driven from
  // another thread: the press, then (once the loop has begun) the moves and the release.
  win::Handle entered(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_sizeLoopEntered = entered.get();
  g_sizeLoopEnded = false;
  HHOOK watch = ::SetWindowsHookExW(WH_CALLWNDPROC, SizeLoopWatch, nullptr, ::GetCurrentThreadId());
  std::atomic<bool> began{false};
  HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
  std::thread mouse([&] {
    // Input goes to the desktop of the thread that sends it: this program's test desktop.
    ::SetThreadDesktop(desktop);
    testing::ButtonInputAt(grip, MOUSEEVENTF_LEFTDOWN);
    began = ::WaitForSingleObject(g_sizeLoopEntered, 20000) == WAIT_OBJECT_0;
    POINT last = grip;
    if (began)
      for (int step = 1; step <= 4; ++step) {
        last = {grip.x + 15 * step, grip.y + 10 * step};
        testing::MouseTo(last);
      }
    testing::ButtonInputAt(last, MOUSEEVENTF_LEFTUP);
  });
  const bool ended = PumpUntil([&] { return g_sizeLoopEnded.load(); });
  mouse.join();
  ::UnhookWindowsHookEx(watch);
  ASSERT_TRUE(began) << "the press on the border began no size loop";
  ASSERT_TRUE(ended) << "the size loop did not end at the release";
  Fence();

  RECT after;
  ::GetWindowRect(form, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 60);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 40);
  ExpectBoundsMatchWindow(f.form, "form");
  for (WinWidget* frame : {static_cast<WinWidget*>(&f.top), static_cast<WinWidget*>(&f.bottom),
                           static_cast<WinWidget*>(&f.left), static_cast<WinWidget*>(&f.client),
                           static_cast<WinWidget*>(&f.anchored)})
    ExpectBoundsMatchWindow(*frame, "after the drag");
  EXPECT_EQ(f.client.ClientWidth() - f.anchored.BoundsRect().right, rightGap);
  EXPECT_EQ(f.client.ClientHeight() - f.anchored.BoundsRect().bottom, bottomGap);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WidgetLayout, AlignmentWaitsWhileDisabledAndRunsOnce) {
  AlignedForm f;
  int topResizes = 0;
  f.top.OnResize.Set([&](Widget&) { ++topResizes; });
  f.form.DisableAlign();
  f.top.SetHeight(80);
  f.bottom.SetHeight(20);
  EXPECT_EQ(f.client.Top(), 50) << "aligned while disabled";
  f.form.DisableAlign();
  f.form.EnableAlign();
  EXPECT_EQ(f.client.Top(), 50) << "aligned before the last EnableAlign";
  f.form.EnableAlign();
  EXPECT_EQ(f.client.Top(), 80);
  EXPECT_EQ(f.client.BoundsRect().bottom, f.form.ClientHeight() - 20);
  EXPECT_EQ(topResizes, 1);
  ExpectBoundsMatchWindow(f.client, "client after the delayed alignment");
}

// A scrolling frame shows its scroll bar only while its children reach below it, and the bar
// moves them: a bar that moves nothing is never shown.
TEST_F(WidgetLayout, AScrollingFrameShowsItsBarOnlyWhileItsChildrenNeedItAndTheBarMovesThem) {
  Form form;
  form.SetBounds(60, 60, 300, 300);
  Frame box;
  box.SetAlign(Align::Client);
  box.SetAutoScroll(true);
  box.SetParent(&form);
  Frame first, second;
  for (Frame* bar : {&first, &second}) {
    bar->SetBounds(0, 0, 10, 60);
    bar->SetAlign(Align::Top);
    bar->SetColor(bar == &first ? kRed : kBlue);
    bar->SetParent(&box);
  }
  form.Show();
  const HWND window = box.HandleIfExists();
  ASSERT_TRUE(window);
  const auto barShown = [&] { return (::GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0; };
  EXPECT_FALSE(barShown()) << "120 px of bars in a taller frame";

  second.SetHeight(400);
  ASSERT_TRUE(barShown());
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(window, SB_VERT, &info));
  EXPECT_EQ(info.nMax + 1, 460);
  EXPECT_EQ(static_cast<int>(info.nPage), box.ClientHeight());
  ::SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(first.Top(), -box.ScrollPosition());
  EXPECT_GT(box.ScrollPosition(), 0);
  ExpectBoundsMatchWindow(first, "scrolled");
  ::SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(second.BoundsRect().bottom, box.ClientHeight()) << "the last child's end at the frame's";

  second.SetHeight(60);
  EXPECT_FALSE(barShown());
  EXPECT_EQ(first.Top(), 0) << "scrolled past what is left";
}

TEST_F(WidgetLayout, WindowlessChildIsPaintedAndClickedByItsParent) {
  Form form;
  form.SetBounds(60, 60, 300, 200);
  GraphicWidget picture;
  picture.SetBounds(30, 20, 80, 50);
  picture.SetColor(kPurple);
  int clicks = 0;
  picture.OnClick.Set([&](Widget&) { ++clicks; });
  picture.SetParent(&form);
  form.Show();
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  ASSERT_TRUE(PumpUntil([&] { return ColourAt(form, 70, 45) == Captured(kPurple); }, 5000));
  EXPECT_NE(ColourAt(form, 20, 45), Captured(kPurple));
  POINT inside{70, 45};
  ::ClientToScreen(form.HandleIfExists(), &inside);
  ASSERT_TRUE(testing::MouseTo(inside));
  testing::ClickInputAt(inside);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }, 5000));
}

TEST_F(WidgetLayout, ExceptionInAHandlerIsReportedNotThrownThroughTheWindow) {
  AlignedForm f;
  f.client.OnResize.Set([](Widget&) { throw std::runtime_error("resize handler failed"); });
  // The resize arrives as a window message from outside the widget layer.
  ::SetWindowPos(f.form.HandleIfExists(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], L"resize handler failed");
  f.client.OnResize.Clear();
  ExpectBoundsMatchWindow(f.form, "form after the failed handler");
}

}  // namespace
}  // namespace cadrelle::widgets

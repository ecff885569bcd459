// The unlimited splitter dragged with the mouse (SendInput in the tests' desktop): the panel
// above follows the mouse, past its parent's bottom and never below 30; the panel below
// stores its new place; a pattern drag applies on release, and Escape keeps the size.
#include <gtest/gtest.h>

#include <mutex>

#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/pump.h"
#include "ui/controls/navigation/splitter_control.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/widgets/tests/widget_test_support.h"
#include "ui/widgets/unlimited_splitter.h"

namespace cadrelle::controltest {
namespace {

class SplitterDrag : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      EnsureKindClasses();
      RegisterUnlimitedSplitterControl();
    });
  }
  void TearDown() override {
    Button(MOUSEEVENTF_LEFTUP);
    if (window && window->IsAttached()) DetachRoot(window.get());
    ControlTest::TearDown();
  }
  void Open(const char* style) {
    window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=420\\Height=330}");
    top = AddControl(window.get(), "bomuicontrol{Align=alTop\\Height=100\\Color=clRed}", "top");
    split = AddControl(window.get(), std::string("unlimited_splitter{Align=alTop\\Height=5\\ResizeStyle=") + style + "}",
                       "split");
    rest = AddControl(window.get(), "bomuicontrol{Align=alClient\\Color=clBlue}", "rest");
    AttachRoot(window.get());
    window->Realize();
    ASSERT_TRUE(testing::PumpUntil([&] { return ::IsWindowVisible(Splitter().HandleIfExists()) != 0; }));
  }
  widgets::UnlimitedSplitter& Splitter() { return dynamic_cast<widgets::UnlimitedSplitter&>(*split->GetControl()); }
  // Presses one after another land apart: at one point they would make a double click.
  POINT SplitterCentre() {
    RECT r{};
    ::GetWindowRect(Splitter().Handle(), &r);
    return {(r.left + r.right) / 2 + 25 * (presses % 5), (r.top + r.bottom) / 2};
  }
  static void Button(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
  }
  // The button at the point, which its input carries: a late echo of an earlier pointer place
  // (docs/build.md) may have moved the cursor since the last move was seen, and a press or a
  // release without a place lands there (a press beside the splitter, a release after a move
  // that set another size).
  static void ButtonAt(DWORD flags, POINT at) {
    const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    ::SendInput(1, &input, sizeof input);
  }
  // Presses on the splitter and waits until the drag started.
  void Press() {
    const POINT at = SplitterCentre();
    ASSERT_TRUE(testing::MouseTo(at));
    ++presses;
    ButtonAt(MOUSEEVENTF_LEFTDOWN, at);
    ASSERT_TRUE(testing::PumpUntil([&] { return Splitter().Dragging(); }));
  }
  // Releases where the last drag step went.
  void Release(POINT from, int dy) { ButtonAt(MOUSEEVENTF_LEFTUP, {from.x, from.y + dy}); }
  // Moves the mouse dy from where the drag started and waits until the splitter saw it.
  void DragBy(POINT from, int dy, int expectedSize) {
    ASSERT_TRUE(testing::MouseTo({from.x, from.y + dy}));
    ASSERT_TRUE(testing::PumpUntil([&] { return Splitter().PendingSize() == expectedSize; }))
        << "pending " << Splitter().PendingSize() << " wanted " << expectedSize;
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TUIControl> top, split, rest;
  int presses = 0;
};

TEST_F(SplitterDrag, UpdateFollowsTheMouseWithoutUpperLimit) {
  Open("rsUpdate");
  const POINT from = SplitterCentre();
  Press();
  DragBy(from, 40, 140);
  EXPECT_EQ(top->GetHeight(), 140) << "the panel follows while dragging";
  const int client = window->GetForm()->ClientHeight();
  DragBy(from, client + 50, 100 + client + 50);
  EXPECT_GT(top->GetHeight(), client) << "the panel grows past its parent's bottom";
  DragBy(from, -90, 30);
  EXPECT_EQ(top->GetHeight(), 30) << "never below the least size";
  DragBy(from, 60, 160);
  Release(from, 60);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Splitter().Dragging(); }));
  EXPECT_EQ(top->GetHeight(), 160);
  EXPECT_EQ(rest->GetTop(), 160 + split->GetHeight()) << "the panel below stores its new place";
}

// On a busy machine the press is handled after the mouse moved on: the drag counts from where
// the button went down, which the press carries, not from where the cursor is by then.
TEST_F(SplitterDrag, MovesCountFromWhereTheButtonWentDown) {
  Open("rsUpdate");
  const POINT from = SplitterCentre();
  ASSERT_TRUE(testing::MouseTo({from.x, from.y + 30}));
  const HWND splitter = Splitter().Handle();
  auto client = [&](int dy) {
    POINT p{from.x, from.y + dy};
    ::ScreenToClient(splitter, &p);
    return MAKELPARAM(p.x, p.y);
  };
  ::SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, client(0));
  ASSERT_TRUE(Splitter().Dragging());
  ::SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, client(30));
  EXPECT_EQ(Splitter().PendingSize(), 130);
  EXPECT_EQ(top->GetHeight(), 130);
  ::SendMessageW(splitter, WM_LBUTTONUP, 0, client(30));
  EXPECT_FALSE(Splitter().Dragging());
}

TEST_F(SplitterDrag, PatternAppliesOnReleaseAndEscapeKeepsTheSize) {
  Open("rsPattern");
  const POINT from = SplitterCentre();
  Press();
  DragBy(from, 50, 150);
  EXPECT_TRUE(Splitter().LineVisible());
  EXPECT_EQ(top->GetHeight(), 100) << "a line follows, the panel waits";
  Release(from, 50);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Splitter().Dragging(); }));
  EXPECT_FALSE(Splitter().LineVisible());
  EXPECT_EQ(top->GetHeight(), 150);

  const POINT again = SplitterCentre();
  Press();
  DragBy(again, 40, 190);
  widgets::test::SendKey(VK_ESCAPE);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Splitter().Dragging(); }));
  EXPECT_FALSE(Splitter().LineVisible());
  EXPECT_EQ(::GetCapture(), nullptr) << "the mouse is given back";
  Release(again, 40);
  testing::PumpPosted();
  EXPECT_EQ(top->GetHeight(), 150) << "Escape keeps the size";
}

TEST_F(SplitterDrag, ADragEndsCleanlyWhenItIsTakenAway) {
  struct Ender {
    const char* what;
    void (*end)(HWND splitter);
  };
  const Ender enders[] = {
      {"lost capture", [](HWND) { ::ReleaseCapture(); }},
      {"deactivation", [](HWND splitter) { ::SendMessageW(splitter, WM_CANCELMODE, 0, 0); }},
      {"lost focus", [](HWND) { ::SetFocus(nullptr); }},
  };
  Open("rsPattern");
  for (const Ender& ender : enders) {
    SCOPED_TRACE(ender.what);
    const POINT from = SplitterCentre();
    Press();
    DragBy(from, 30, 130);
    ASSERT_TRUE(Splitter().LineVisible());
    ender.end(Splitter().Handle());
    ASSERT_TRUE(testing::PumpUntil([&] { return !Splitter().Dragging(); }));
    EXPECT_FALSE(Splitter().LineVisible());
    EXPECT_NE(::GetCapture(), Splitter().Handle());
    Release(from, 30);
    testing::PumpPosted();
    EXPECT_EQ(top->GetHeight(), 100) << "the size stays";
  }
}

TEST_F(SplitterDrag, EscapeEndsTheDragWhenTheFocusedControlWentMeanwhile) {
  Open("rsPattern");
  RefPtr<TUIControl> edit = AddControl(window.get(), "edit{Left=10\\Top=200\\Width=100}", "edit");
  edit->Realize();
  const HWND editWindow = dynamic_cast<widgets::WinWidget&>(*edit->GetControl()).Handle();
  ::SetFocus(editWindow);
  const POINT from = SplitterCentre();
  Press();
  DragBy(from, 30, 130);
  window->RemoveContentItem(Value(std::string("edit")));
  ASSERT_FALSE(::IsWindow(editWindow));
  widgets::test::SendKey(VK_ESCAPE);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Splitter().Dragging(); }));
  EXPECT_FALSE(Splitter().LineVisible());
  EXPECT_NE(::GetFocus(), editWindow);
  EXPECT_EQ(top->GetHeight(), 100);
}

}  // namespace
}  // namespace cadrelle::controltest

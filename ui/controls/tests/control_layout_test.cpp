// Controls with real widgets: aligned frames whose params equal their windows and whose
// colours show where their alignment puts them, geometry written back after a resize from
// outside, layout suspension, the enabled state down the tree, and texts that are no
// alignment or anchors.
#include <gtest/gtest.h>

#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::controltest {
namespace {

class ControlLayout : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = MakeWindow();
    top = AddControl(window.get(), "bomuicontrol{Align=alTop\\Height=50\\Color=clRed}", "top");
    bottom = AddControl(window.get(), "bomuicontrol{Align=alBottom\\Height=40\\Color=clLime}", "bottom");
    left = AddControl(window.get(), "bomuicontrol{Align=alLeft\\Width=70\\Color=clBlue}", "left");
    client = AddControl<TCountingPanel>(window.get(), "test_countingpanel{Align=alClient\\Color=clYellow}", "client");
    AttachRoot(window.get());
    window->Realize();
    // The anchored child joins once the client area has its size, as a page shown later.
    anchored = AddControl(client.get(),
                          "bomuicontrol{Left=200\\Top=120\\Width=60\\Height=30\\Anchors=[akRight,akBottom]\\Color=clPurple}",
                          "anchored");
    anchored->Realize();
  }
  void TearDown() override {
    DetachRoot(window.get());
    ControlTest::TearDown();
  }

  // The params of the control equal its widget's window rectangle.
  void ExpectParamsMatchWindow(TUIControl& control, const char* what) {
    auto* widget = dynamic_cast<widgets::WinWidget*>(control.GetControl());
    ASSERT_TRUE(widget && widget->HandleAllocated()) << what;
    const RECT r = widgets::test::WindowBounds(widget->HandleIfExists());
    EXPECT_EQ(control.GetLeft(), r.left) << what;
    EXPECT_EQ(control.GetTop(), r.top) << what;
    EXPECT_EQ(control.GetWidth(), r.right - r.left) << what;
    EXPECT_EQ(control.GetHeight(), r.bottom - r.top) << what;
  }
  void ExpectAllMatch(const char* what) {
    for (TUIControl* c : {static_cast<TUIControl*>(window.get()), top.get(), bottom.get(), left.get(),
                          static_cast<TUIControl*>(client.get()), anchored.get()})
      ExpectParamsMatchWindow(*c, (std::string(what) + " " + c->GetName()).c_str());
  }
  DWORD ColourAt(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window->GetForm()->HandleIfExists(), &p);
    const auto pixels = testing::CaptureScreen({p.x, p.y, p.x + 1, p.y + 1});
    return pixels.empty() ? 0xFFFFFFFF : pixels[0];
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TUIControl> top, bottom, left, anchored;
  RefPtr<TCountingPanel> client;
};

TEST_F(ControlLayout, ParamsEqualTheWindowsAndTheColoursShowWhereAligned) {
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ExpectAllMatch("realized");
  const int w = window->GetForm()->ClientWidth(), h = window->GetForm()->ClientHeight();
  EXPECT_EQ(client->GetLeft(), 70);
  EXPECT_EQ(client->GetTop(), 50);
  EXPECT_EQ(ParamInt(top.get(), "ClientWidth", 0), w);
  ASSERT_TRUE(PumpUntil([&] { return ColourAt(w / 2, 10) == 0xFF0000; }, 5000)) << "nothing painted";
  struct Probe {
    int x, y;
    DWORD colour;
    const char* where;
  } probes[] = {{w / 2, 25, 0xFF0000, "top"},
                {w / 2, h - 20, 0x00FF00, "bottom"},
                {35, h / 2, 0x0000FF, "left"},
                {80, 60, 0xFFFF00, "client"},
                {70 + anchored->GetLeft() + 30, 50 + anchored->GetTop() + 15, 0x800080, "anchored"}};
  for (const Probe& p : probes) EXPECT_EQ(ColourAt(p.x, p.y), p.colour) << p.where;
  EXPECT_TRUE(errors.empty());
}

TEST_F(ControlLayout, ResizeFromOutsideWritesTheSizesBackAndTheAnchoredChildKeepsItsDistances) {
  const int rightGap = client->GetWidth() - anchored->GetLeft() - anchored->GetWidth();
  const int bottomGap = client->GetHeight() - anchored->GetTop() - anchored->GetHeight();
  HWND form = window->GetForm()->HandleIfExists();
  RECT r;
  ::GetWindowRect(form, &r);
  ::SetWindowPos(form, nullptr, r.left, r.top, r.right - r.left + 60, r.bottom - r.top + 40, SWP_NOZORDER | SWP_NOACTIVATE);
  Fence();
  EXPECT_EQ(window->GetWidth(), r.right - r.left + 60);
  ExpectAllMatch("after the resize");
  EXPECT_EQ(client->GetWidth() - anchored->GetLeft() - anchored->GetWidth(), rightGap);
  EXPECT_EQ(client->GetHeight() - anchored->GetTop() - anchored->GetHeight(), bottomGap);
  EXPECT_EQ(anchored->GetWidth(), 60);
}

TEST_F(ControlLayout, LayoutSuspensionMovesOnceAndTellsTheOwnerNothing) {
  auto* widget = anchored->GetControl();
  int resizes = 0;
  widget->OnResize.Set([&](widgets::Widget&) { ++resizes; });
  HWND handle = dynamic_cast<widgets::WinWidget*>(widget)->HandleIfExists();
  const RECT before = widgets::test::WindowBounds(handle);
  client->bounds = 0;
  anchored->BeginLayout();
  anchored->SetLeft(10);
  anchored->SetWidth(90);
  const RECT during = widgets::test::WindowBounds(handle);
  EXPECT_TRUE(::EqualRect(&before, &during)) << "moved inside the suspension";
  anchored->EndLayout();
  const RECT after = widgets::test::WindowBounds(handle);
  EXPECT_EQ(after.left, 10);
  EXPECT_EQ(after.right - after.left, 90);
  EXPECT_EQ(resizes, 0) << "the control's own change came back as a resize";
  EXPECT_EQ(client->bounds, 0) << "the owner heard of a change made inside the suspension";
  EXPECT_EQ(anchored->GetStateFlags() & (kControlLayoutSuspended | kControlPositionPending | kControlSizePending), 0);
  // Outside a suspension the owner hears of each change.
  anchored->SetTop(20);
  EXPECT_EQ(client->bounds, 1);
  ExpectParamsMatchWindow(*anchored, "after the layout");
}

TEST_F(ControlLayout, DisabledPanelDisablesItsChildrenAndGivesThemBack) {
  HWND child = dynamic_cast<widgets::WinWidget*>(anchored->GetControl())->HandleIfExists();
  client->SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(dynamic_cast<widgets::WinWidget*>(client->GetControl())->HandleIfExists()));
  EXPECT_FALSE(ParamBool(anchored.get(), "ParentEnabled", true));
  EXPECT_FALSE(::IsWindowEnabled(child));
  EXPECT_TRUE(anchored->GetEnabled()) << "the child's own state changed";
  client->SetEnabled(true);
  EXPECT_TRUE(ParamBool(anchored.get(), "ParentEnabled", false));
  EXPECT_TRUE(::IsWindowEnabled(child));
}

TEST_F(ControlLayout, TextsThatAreNoAlignmentOrAnchorsRaiseAndChangeNothing) {
  struct Case {
    const char* param;
    const wchar_t* text;
    const char* message;
  } cases[] = {{"Align", L"alClient2", "invalid value \"alClient2\" of property Align"},
               {"Anchors", L"[akLeft,akFoo]", "invalid value \"[akLeft,akFoo]\" of property Anchors"}};
  for (const Case& c : cases) {
    const Value before = top->GetParamDef(c.param, Value());
    try {
      top->SetParam(c.param, Value::Wide(c.text));
      ADD_FAILURE() << c.param << " took " << c.message;
    } catch (const widgets::EPropertyError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(top->GetParamDef(c.param, Value()).ToWide(), before.ToWide()) << c.param;
  }
  EXPECT_EQ(top->GetControl()->GetAlign(), widgets::Align::Top);
  EXPECT_EQ(top->GetControl()->GetAnchors(), widgets::kDefaultAnchors);
  ExpectAllMatch("after the refused texts");
}

}  // namespace
}  // namespace cadrelle::controltest

// The definition's sizes scaled at setup by pixels per inch and UI font size (a helper started
// under 144 DPI; 96 DPI with 10 points here), and a DPI change of the window scaling the tree
// once, its params then equal to its widgets.
#include <gtest/gtest.h>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "foundation/storage/hier_storage.h"
#include "support/win/unique_handle.h"
#include "ui/controls/tests/control_fixture.h"

namespace cadrelle::controltest {
namespace {

class ControlDpi : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    InstallControlServices();
  }
  void TearDown() override {
    SetUIFontSize(8);
    ControlTest::TearDown();
  }
};

TEST_F(ControlDpi, SetupScalesTheDefinitionUnder144Dpi) {
  ScopedLogPixels dpi(144);
  testing::ChildProcess helper;
  ASSERT_TRUE(helper.Start(testing::ProgramFolder() + L"control_dpi_helper.exe", L"", testing::kTestDesktopName));
  const auto ppi = helper.WaitFor("ppi ", 30000);
  ASSERT_TRUE(ppi) << helper.Transcript();
  if (*ppi != "ppi 144") GTEST_SKIP() << "Wine did not take the configured DPI: " << *ppi;
  EXPECT_EQ(helper.WaitFor("scaled ").value_or(""), "scaled 15 0 150 30") << "Left 10 -> 15, 0 stays";
  EXPECT_EQ(helper.WaitFor("restored ").value_or(""), "restored 15 45 100 30") << "a restored Width stays";
  EXPECT_EQ(helper.WaitFor("natural ").value_or(""), "natural 0 90 75 25") << "Width 0 takes the natural width";
  EXPECT_TRUE(helper.WaitFor("done"));
  helper.WaitExit();
}

TEST_F(ControlDpi, FontSizeTenAt96DpiScalesByAQuarter) {
  SetUIFontSize(10);
  RefPtr<TStandInWindow> window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=400\\Height=300}");
  RefPtr<TUIControl> c = AddControl(window.get(), "bomuicontrol{Left=8\\Top=0\\Width=80\\Height=20\\MinWidth=40}", "c");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_EQ(window->GetForm()->FormPixelsPerInch(), 96);
  EXPECT_EQ(c->GetLeft(), 10);
  EXPECT_EQ(c->GetTop(), 0);
  EXPECT_EQ(c->GetWidth(), 100);
  EXPECT_EQ(c->GetHeight(), 25);
  EXPECT_EQ(c->GetMinWidth(), 50);
  EXPECT_EQ(c->GetControl()->Width(), 100);
  DetachRoot(window.get());
}

TEST_F(ControlDpi, RestoredParamsSurviveTheSetupScaling) {
  RefPtr<TXMLStorage> document = CreateXMLStorage();
  ASSERT_TRUE(document->CreateNew("ui_preferences"));
  RefPtr<IHierStorage> node(document.get());
  {
    RefPtr<TUIControl> saved = CreateBOMObject("bomuicontrol{Width=120\\IntersessionParams=Width;;Missing}", "c").Query<TUIControl>();
    saved->SaveIntersessionParams(node.get());
  }
  ASSERT_TRUE(node->GetChild("Width", 0));
  EXPECT_EQ(node->GetChild("Width", 0)->ReadText().ToWide(), L"120");
  EXPECT_EQ(node->GetChild("Missing", 0)->ReadText().ToWide(), L"");

  SetUIFontSize(10);  // setup scales the definition by 1.25
  RefPtr<TStandInWindow> window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=400\\Height=300}");
  RefPtr<TUIControl> c =
      AddControl(window.get(), "bomuicontrol{Left=8\\Top=0\\Width=100\\Height=20\\IntersessionParams=Width}", "c");
  c->LoadIntersessionParams(node.get());
  EXPECT_EQ(c->GetWidth(), 120);
  EXPECT_TRUE(c->GetParamFlags("Width") & kParamIntersession);
  AttachRoot(window.get());
  window->Realize();
  EXPECT_EQ(c->GetWidth(), 120) << "a restored Width was scaled";
  EXPECT_EQ(c->GetLeft(), 10);
  EXPECT_EQ(c->GetControl()->Width(), 120);
  DetachRoot(window.get());
}

// Sizes are kept in the description's units, marked so: a width the user gave a control at
// the 10-point UI font (1.25 times the description's scale) is kept as the description's width
// and comes back scaled to the scale it opens at. A width kept without the mark (as before) is
// pixels of a scale nobody wrote down, and comes back as it was kept.
TEST_F(ControlDpi, KeptSizesMeanTheSameAtEveryScale) {
  RefPtr<TXMLStorage> document = CreateXMLStorage();
  ASSERT_TRUE(document->CreateNew("ui_preferences"));
  RefPtr<IHierStorage> node(document.get());
  const char* definition = "bomuicontrol{Left=8\\Top=0\\Width=100\\Height=20\\IntersessionParams=Width;Left}";
  SetUIFontSize(10);
  {
    RefPtr<TStandInWindow> window = MakeWindow();
    RefPtr<TUIControl> c = AddControl(window.get(), definition, "c");
    AttachRoot(window.get());
    window->Realize();
    ASSERT_EQ(c->GetWidth(), 125);
    c->SetWidth(150);
    c->SaveIntersessionParams(node.get());
    DetachRoot(window.get());
  }
  RefPtr<IHierStorage> width = node->GetChild("Width", 0);
  ASSERT_TRUE(width);
  EXPECT_EQ(width->ReadText().ToAnsi(), "120");
  EXPECT_EQ(width->GetAttr("ppi", Value()).ToAnsi(), "96");
  EXPECT_EQ(node->ReadChildText("Left").ToAnsi(), "8");

  const struct {
    bool marked;
    int fontSize;
    int width;  // the control's, once set up
  } opens[] = {{true, 8, 120}, {true, 12, 180}, {false, 12, 120}, {false, 8, 120}};
  for (const auto& open : opens) {
    SCOPED_TRACE(std::to_string(open.fontSize) + (open.marked ? " points" : " points, unmarked"));
    if (!open.marked) width->RemoveAttr("ppi");
    SetUIFontSize(open.fontSize);
    RefPtr<TStandInWindow> window = MakeWindow();
    RefPtr<TUIControl> c = AddControl(window.get(), definition, "c");
    c->LoadIntersessionParams(node.get());
    AttachRoot(window.get());
    window->Realize();
    EXPECT_EQ(c->GetWidth(), open.width);
    EXPECT_EQ(c->GetControl()->Width(), open.width);
    DetachRoot(window.get());
  }
}

TEST_F(ControlDpi, DpiChangeScalesTheWindowOnceAndParamsEqualTheWidgets) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> top = AddControl(window.get(), "bomuicontrol{Align=alTop\\Height=40\\MinHeight=30}", "top");
  RefPtr<TUIControl> box = AddControl(window.get(), "bomuicontrol{Left=100\\Top=80\\Width=60\\Height=30}", "box");
  AttachRoot(window.get());
  window->Realize();
  HWND form = window->GetForm()->HandleIfExists();
  RECT suggested;
  ::GetWindowRect(form, &suggested);
  for (int round = 0; round < 2; ++round)
    ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(window->GetForm()->FormPixelsPerInch(), 144);
  EXPECT_EQ(top->GetHeight(), 60);
  EXPECT_EQ(top->GetMinHeight(), 45);
  EXPECT_EQ(box->GetLeft(), 150);
  EXPECT_EQ(box->GetTop(), 120);
  EXPECT_EQ(box->GetWidth(), 90);
  for (TUIControl* c : {static_cast<TUIControl*>(window.get()), top.get(), box.get()}) {
    widgets::Widget* w = c->GetControl();
    EXPECT_EQ(c->GetLeft(), w->Left()) << c->GetName();
    EXPECT_EQ(c->GetTop(), w->Top()) << c->GetName();
    EXPECT_EQ(c->GetWidth(), w->Width()) << c->GetName();
    EXPECT_EQ(c->GetHeight(), w->Height()) << c->GetName();
    EXPECT_EQ(c->GetStateFlags() & kControlLayoutSuspended, 0) << c->GetName();
  }
  EXPECT_EQ(ParamInt(top.get(), "ClientWidth", 0), window->GetForm()->ClientWidth());
  // Resize tracking is back: a resize from outside is written into the params again.
  RECT r;
  ::GetWindowRect(form, &r);
  ::SetWindowPos(form, nullptr, 0, 0, r.right - r.left + 20, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(top->GetWidth(), window->GetForm()->ClientWidth());
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest

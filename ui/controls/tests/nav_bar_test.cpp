// The navigation bar: the pressed button follows the page shown (through the reader of the
// one-of container's current child), a page whose button is scrolled out brings it into view
// unless it was just clicked, a click shows the button's page, the scroller moves button by
// button, all buttons take one size with the bar 8 pixels larger (a column when "Vertical" is
// present), and the sizes of the definition are scaled with images wider than the buttons.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <mutex>

#include "support/os/theme_bindings.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/navigation/nav_bar_control.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/pages/one_of.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/widgets/nav_button_bar.h"
#include "ui/widgets/page_scroller.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

// Stand-ins of the tool items (under names of their own, so that they never take the place
// of the tool bar's classes): a list of items, and an item naming its command by a path from
// itself.
class TStandInToolItems : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "test_toolitems";
    contentItemType_ = "toolitem";
    contentItemTag_ = "toolitem";
  }
};
class TStandInToolItem : public TUIElement {
 protected:
  void Initialize() override {
    TUIElement::Initialize();
    typeName_ = "test_toolitemcommand";
    AddParam("Command", Value(std::string(kUndefinedName)), kParamPersistable);
  }
};

constexpr int kScrolled = 12;

class NavBar : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterOneOfClasses();
      RegisterNavigationClasses();
      RegisterObjectClass(ClassRef<TStandInToolItems>, "test_toolitems");
      RegisterObjectClass(ClassRef<TStandInToolItem>, "test_toolitemcommand");
    });
  }
  void TearDown() override {
    editing.reset();
    SetUIFontSize(8);
    KindsTest::TearDown();
  }
  // Pages p0..p12 in a one-of container; the bar's fixed button shows p0, its scrolled ones
  // the rest; a reader keeps its "LeadControlChild" on the page shown.
  void Open(const std::string& navParams = "", int width = 220) {
    editing = std::make_unique<RuleEditing>();
    window = editing->window;
    window->SetParam("Width", Value::Int32(width));
    window->SetParam("Height", Value::Int32(260));
    pages = AddControl<TUIOneOfAbstract>(window.get(), "oneof{Align=alClient\\CurrentChild=p1}", "pages");
    for (int i = 0; i <= kScrolled; ++i)
      AddControl(pages.get(), "bomuicontrol{Caption=Page " + std::to_string(i) + std::string(i == 5 ? " with a long name" : "") + "}",
                 "p" + std::to_string(i));
    nav = AddControl<TUINavigationBarControl>(window.get(), "navbar{Align=alTop" + navParams + "}", "nav");
    auto node = RefPtr<IBOMObject>(nav.get()).Query<TBOMObject>();
    for (const char* group : {"fixedbuttons", "scrolledbuttons"}) node->GetChildren()->Add(CreateBOMObject("test_toolitems", group));
    for (int i = 0; i <= kScrolled; ++i) {
      const std::string n = std::to_string(i);
      AddCommandNode(nav.get(), "uicontrollinkcommand{ControlName=../pages/p" + n + "}", "show" + n);
      node->GetChildren()->GetItemByName(i == 0 ? "fixedbuttons" : "scrolledbuttons").Query<TBOMObject>()->AddContentItem(
          CreateBOMObject("test_toolitemcommand{Command=../../commands/show" + n + "}", "b" + n));
    }
    RefPtr<IBOMObject> readers = CreateBOMObject("readers");
    node->GetChildren()->Add(readers);
    readers.Query<TBOMObject>()->AddContentItem(
        CreateBOMObject("reader{SourceObject=../pages\\SourceParam=CurrentChildObject\\TargetParam=LeadControlChild}", "lead"));
    editing->Open();
    ASSERT_TRUE(nav->FixedBar() && nav->ScrolledBar() && nav->Scroller());
  }
  widgets::NavButtonBar& Fixed() { return *nav->FixedBar(); }
  widgets::NavButtonBar& Scrolled() { return *nav->ScrolledBar(); }
  void Show(int page) { pages->SetParam("CurrentChild", Value("p" + std::to_string(page))); }
  // The pressed buttons: 0 for the fixed one, i for the scrolled one of page i.
  std::vector<int> Pressed() {
    std::vector<int> down;
    if (Fixed().Button(0).down) down.push_back(0);
    for (int i = 0; i < Scrolled().ButtonCount(); ++i)
      if (Scrolled().Button(i).down) down.push_back(i + 1);
    return down;
  }
  bool SystemDown(widgets::NavButtonBar& bar, int index) {
    return ::SendMessageW(bar.Handle(), TB_ISBUTTONCHECKED, 100 + index, 0) != 0;
  }

  std::unique_ptr<RuleEditing> editing;
  RefPtr<TKindsWindow> window;
  RefPtr<TUIOneOfAbstract> pages;
  RefPtr<TUINavigationBarControl> nav;
};

TEST_F(NavBar, ThePressedButtonFollowsThePageAndAScrolledOutOneComesIntoView) {
  Open();
  ASSERT_EQ(Fixed().ButtonCount(), 1);
  ASSERT_EQ(Scrolled().ButtonCount(), kScrolled);
  EXPECT_EQ(Pressed(), std::vector<int>{1});
  EXPECT_EQ(nav->Scroller()->Position(), 0);
  ASSERT_GT(Scrolled().Width(), nav->Scroller()->Width()) << "the buttons must not fit";

  Show(5);
  EXPECT_EQ(Pressed(), std::vector<int>{5});
  EXPECT_TRUE(SystemDown(Scrolled(), 4));
  EXPECT_FALSE(SystemDown(Scrolled(), 0));
  EXPECT_EQ(nav->Scroller()->Position(), Scrolled().ButtonRect(4).left) << "scrolled to the button's left edge";
  Show(12);
  EXPECT_EQ(Pressed(), std::vector<int>{12});
  const int position = nav->Scroller()->Position();
  const RECT last = Scrolled().ButtonRect(kScrolled - 1);
  EXPECT_GT(position, Scrolled().ButtonRect(4).left);
  EXPECT_LE(last.right - position, nav->Scroller()->Width()) << "the last button in view, as far as it scrolls";

  Show(0);
  EXPECT_EQ(Pressed(), std::vector<int>{0});
  EXPECT_TRUE(SystemDown(Fixed(), 0));
  EXPECT_EQ(nav->Scroller()->Position(), position) << "a fixed button scrolls nothing";
  nav->SetParam("LeadControlChild", Value::Interface(RefPtr<IUnknownLike>(static_cast<IUIControl*>(pages.get()))));
  EXPECT_EQ(Pressed(), std::vector<int>{0}) << "a control of no button changes nothing";
}

TEST_F(NavBar, AClickShowsTheButtonsPageInOneUndoGroupWithoutScrolling) {
  Open();
  Show(5);
  const int position = nav->Scroller()->Position();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const int groups = editing->Engine().opened;
  // The button after the one shown is in view: clicking it keeps the view.
  RECT next = Scrolled().ButtonRect(5);
  ::OffsetRect(&next, -position, 0);
  ASSERT_TRUE(ClickAt(nav->Scroller()->Handle(), {(next.left + next.right) / 2, (next.top + next.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p6"; }));
  EXPECT_EQ(Pressed(), std::vector<int>{6});
  EXPECT_EQ(nav->Scroller()->Position(), position) << "the clicked button is not scrolled";
  EXPECT_EQ(editing->Engine().opened, groups + 1);
  EXPECT_EQ(editing->Engine().depth, 0);
  const RECT fixed = Fixed().ButtonRect(0);
  ASSERT_TRUE(ClickAt(Fixed().Handle(), {(fixed.left + fixed.right) / 2, (fixed.top + fixed.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p0"; }));
  EXPECT_EQ(Pressed(), std::vector<int>{0});
}

TEST_F(NavBar, ButtonsFollowTheirCommandsAndACommandOutOfTheTreeNeverRuns) {
  Open();
  RefPtr<IUICommand> third = nav->FindByPath("commands/show3").Query<IUICommand>();
  ASSERT_TRUE(third);
  EXPECT_EQ(Scrolled().Button(2).caption, L"Page 3") << "the linked page's caption";
  third->SetCaption(L"Third");
  EXPECT_EQ(Scrolled().Button(2).caption, L"Third");
  third->SetEnabled(false);
  EXPECT_FALSE(::SendMessageW(Scrolled().Handle(), TB_ISBUTTONENABLED, 100 + 2, 0));
  EXPECT_TRUE(::SendMessageW(Scrolled().Handle(), TB_ISBUTTONENABLED, 100 + 3, 0));

  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const int groups = editing->Engine().opened;
  const auto click = [&](int index) {
    const RECT r = Scrolled().ButtonRect(index);
    ASSERT_TRUE(ClickAt(nav->Scroller()->Handle(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  };
  // Each click that must do nothing is followed by one that does: its page shows once the
  // first click was handled too.
  click(2);
  click(3);
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p4"; }));
  EXPECT_EQ(editing->Engine().opened, groups + 1) << "the disabled button ran its command";
  third->SetEnabled(true);
  RefPtr<IBOMObject>(third.get()).Query<IBOMObjectSlave>()->Detach();
  click(2);
  click(1);
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p2"; }));
  EXPECT_EQ(editing->Engine().opened, groups + 2) << "a command out of the tree ran";
}

std::vector<HWND>* unthemed = nullptr;
BOOL WINAPI FakeThemeActive() { return TRUE; }
HRESULT WINAPI RecordSetWindowTheme(HWND window, LPCWSTR app, LPCWSTR classes) {
  if (app && classes && !*app && !*classes) unthemed->push_back(window);
  return S_OK;
}

TEST_F(NavBar, ABarThatIsNotFlatIsDrawnWithoutTheVisualStyle) {
  BindThemeFunctions();
  if (!ThemesAvailable()) GTEST_SKIP() << "no visual-styles library to bind";
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "not flat");
    std::vector<HWND> seen;
    unthemed = &seen;
    ScopedThemeFunction active("IsThemeActive", reinterpret_cast<FARPROC>(&FakeThemeActive));
    ScopedThemeFunction set("SetWindowTheme", reinterpret_cast<FARPROC>(&RecordSetWindowTheme));
    Open(flat ? "" : "\\Flat=0");
    if (flat) EXPECT_TRUE(seen.empty());
    else EXPECT_EQ(seen, (std::vector<HWND>{Fixed().Handle(), Scrolled().Handle()}));
    editing.reset();
  }
}

TEST_F(NavBar, TheScrollerMovesButtonByButton) {
  Open();
  const int width = Scrolled().ButtonRect(0).right - Scrolled().ButtonRect(0).left;
  const auto step = [&](int position, bool forward) {
    NMPGSCROLL scroll{};
    scroll.hdr.hwndFrom = nav->Scroller()->Handle();
    scroll.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(scroll.hdr.hwndFrom));
    scroll.hdr.code = static_cast<UINT>(PGN_SCROLL);
    scroll.iDir = forward ? PGF_SCROLLRIGHT : PGF_SCROLLLEFT;
    scroll.iXpos = position;
    scroll.iScroll = 5;
    ::SendMessageW(::GetParent(scroll.hdr.hwndFrom), WM_NOTIFY, scroll.hdr.idFrom, reinterpret_cast<LPARAM>(&scroll));
    return forward ? scroll.iScroll : -scroll.iScroll;
  };
  EXPECT_EQ(step(0, true), width - nav->Scroller()->ButtonSize()) << "past the first button, less the arrow";
  EXPECT_EQ(step(3 * width, true), width);
  EXPECT_EQ(step(3 * width, false), -width);
  EXPECT_EQ(step(0, false), -5) << "nothing before the first: the proposed step";
  EXPECT_EQ(step((kScrolled - 1) * width, true), 0) << "nothing after the last";
}

TEST_F(NavBar, ButtonsTakeTheLargestSizeInARowOrAColumn) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "column" : "row");
    Open(std::string("\\ShowCaptions=-1") + (vertical ? "\\Vertical=" : ""), 400);
    const RECT first = Scrolled().ButtonRect(0), second = Scrolled().ButtonRect(1), longer = Scrolled().ButtonRect(4);
    const int width = first.right - first.left, height = first.bottom - first.top;
    EXPECT_EQ(longer.right - longer.left, width);
    EXPECT_GE(width, static_cast<int>(widgets::MeasureWidgetText(Scrolled(), L"Page 5 with a long name").cx))
        << "the widest caption decides";
    EXPECT_EQ(Fixed().ButtonRect(0).right - Fixed().ButtonRect(0).left, width) << "both bars alike";
    if (vertical) {
      EXPECT_EQ(second.top, first.bottom);
      EXPECT_EQ(second.left, first.left);
      EXPECT_EQ(nav->GetWidth(), width + 8);
      EXPECT_EQ(Fixed().GetAlign(), widgets::Align::Top);
    } else {
      EXPECT_EQ(second.left, first.right);
      EXPECT_EQ(second.top, first.top);
      EXPECT_EQ(nav->GetHeight(), height + 8);
      EXPECT_EQ(Fixed().GetAlign(), widgets::Align::Left);
    }
    editing.reset();
  }
}

TEST_F(NavBar, TheDefinitionsSizesAreScaledAndImagesWidenTheButtons) {
  const struct {
    int fontSize;
    int width, height;
  } cases[] = {{8, 23, 22}, {10, 65, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fontSize);
    // 96 DPI with a 10-point UI font scales as 120 DPI with 8 points: by 960 / 768.
    SetUIFontSize(c.fontSize);
    Open(c.fontSize == 8 ? "" : "\\ImageWidth=48\\ImageHeight=32");
    EXPECT_EQ(ParamInt(nav.get(), "ButtonWidth", 0), c.width);
    EXPECT_EQ(ParamInt(nav.get(), "ButtonHeight", 0), c.height);
    // The buttons take at least that; 96 DPI and 8 points leave the tool bar's own size.
    EXPECT_GE(Fixed().ButtonWidth(), c.width);
    EXPECT_GE(Fixed().ButtonHeight(), c.height);
    if (c.fontSize == 8) EXPECT_EQ(Fixed().ButtonWidth(), c.width);
    editing.reset();
  }
}

TEST_F(NavBar, At120DpiImagesOf48By32MakeButtonsOf65By45) {
  ScopedLogPixels dpi(120);
  testing::ChildProcess helper;
  ASSERT_TRUE(helper.Start(testing::ProgramFolder() + L"control_dpi_helper.exe", L"", testing::kTestDesktopName));
  const auto ppi = helper.WaitFor("ppi ", 30000);
  ASSERT_TRUE(ppi) << helper.Transcript();
  if (*ppi != "ppi 120") GTEST_SKIP() << "Wine did not take the configured DPI: " << *ppi;
  EXPECT_EQ(helper.WaitFor("navbar ").value_or(""), "navbar 65 45") << "the larger of 29 and 60 + 5, of 28 and 40 + 5";
  EXPECT_TRUE(helper.WaitFor("done"));
  helper.WaitExit();
}

TEST_F(NavBar, ADpiChangeScalesTheButtonsAndKeepsThePressedOne) {
  Open();
  Show(5);
  HWND form = window->GetForm()->HandleIfExists();
  RECT suggested;
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(window->GetForm()->FormPixelsPerInch(), 144);
  EXPECT_EQ(ParamInt(nav.get(), "ImageWidth", 0), 24);
  EXPECT_EQ(nav->FixedBar()->Images()->Width(), 24);
  EXPECT_EQ(ParamInt(nav.get(), "ButtonWidth", 0), 35) << "23 at 96 DPI";
  EXPECT_EQ(ParamInt(nav.get(), "ButtonHeight", 0), 33) << "22 at 96 DPI";
  const RECT button = Scrolled().ButtonRect(0);
  EXPECT_EQ(button.right - button.left, 35);
  EXPECT_EQ(button.bottom - button.top, 33);
  EXPECT_EQ(nav->GetHeight(), 33 + 8);
  EXPECT_EQ(Pressed(), std::vector<int>{5});
  EXPECT_TRUE(SystemDown(Scrolled(), 4));
}

TEST_F(NavBar, ThePressedButtonIsDrawnPressed) {
  // The mouse away from where the buttons will be: a flat button under it is drawn hot.
  ASSERT_TRUE(testing::MouseTo({700, 500}));
  Open();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const auto picture = [&](widgets::NavButtonBar& bar, int index) {
    ::RedrawWindow(window->GetForm()->HandleIfExists(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r = bar.ButtonRect(index);
    ::MapWindowPoints(bar.Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return testing::SettledScreen(r).value_or(std::vector<DWORD>{});
  };
  const std::vector<DWORD> pressed = picture(Scrolled(), 0), released = picture(Fixed(), 0);
  ASSERT_FALSE(pressed.empty());
  ASSERT_EQ(pressed.size(), released.size());
  EXPECT_NE(pressed, released);
  Show(0);
  EXPECT_EQ(picture(Fixed(), 0), pressed) << "the fixed button now drawn as the pressed one was";
  EXPECT_EQ(picture(Scrolled(), 0), released);
}

}  // namespace
}  // namespace cadrelle::controltest

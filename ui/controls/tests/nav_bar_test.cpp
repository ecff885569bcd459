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
#include "ui/controls/tools/tool_bar_control.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/widgets/tool_bar.h"
#include "ui/widgets/page_scroller.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

constexpr int kScrolled = 12;

class NavBar : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterOneOfClasses();
      RegisterNavigationClasses();
      RegisterToolBarClasses();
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
    for (const char* group : {"fixedbuttons", "scrolledbuttons"}) node->GetChildren()->Add(CreateBOMObject("toolitems", group));
    for (int i = 0; i <= kScrolled; ++i) {
      const std::string n = std::to_string(i);
      AddCommandNode(nav.get(), "uicontrollinkcommand{ControlName=../pages/p" + n + "}", "show" + n);
      node->GetChildren()->GetItemByName(i == 0 ? "fixedbuttons" : "scrolledbuttons").Query<TBOMObject>()->AddContentItem(
          CreateBOMObject("toolitemcommand{Command=../../commands/show" + n + "}", "b" + n));
    }
    RefPtr<IBOMObject> readers = CreateBOMObject("readers");
    node->GetChildren()->Add(readers);
    readers.Query<TBOMObject>()->AddContentItem(
        CreateBOMObject("reader{SourceObject=../pages\\SourceParam=CurrentChildObject\\TargetParam=LeadControlChild}", "lead"));
    editing->Open();
    ASSERT_TRUE(nav->FixedBar() && nav->ScrolledBar() && nav->Scroller());
  }
  widgets::ToolBar& Fixed() { return *nav->FixedBar(); }
  widgets::ToolBar& Scrolled() { return *nav->ScrolledBar(); }
  static widgets::ToolButton& Button(widgets::ToolBar& bar, int index) { return *bar.Buttons().at(static_cast<size_t>(index)); }
  static RECT ButtonRect(widgets::ToolBar& bar, int index) { return Button(bar, index).Rect(); }
  static int Count(widgets::ToolBar& bar) { return static_cast<int>(bar.Buttons().size()); }
  void Show(int page) { pages->SetParam("CurrentChild", Value("p" + std::to_string(page))); }
  // The pressed buttons: 0 for the fixed one, i for the scrolled one of page i.
  std::vector<int> Pressed() {
    std::vector<int> down;
    if (Button(Fixed(), 0).Down()) down.push_back(0);
    for (int i = 0; i < Count(Scrolled()); ++i)
      if (Button(Scrolled(), i).Down()) down.push_back(i + 1);
    return down;
  }
  static bool SystemDown(widgets::ToolBar& bar, int index) {
    return ::SendMessageW(bar.Handle(), TB_ISBUTTONCHECKED, Button(bar, index).CommandId(), 0) != 0;
  }
  static bool SystemEnabled(widgets::ToolBar& bar, int index) {
    return ::SendMessageW(bar.Handle(), TB_ISBUTTONENABLED, Button(bar, index).CommandId(), 0) != 0;
  }

  std::unique_ptr<RuleEditing> editing;
  RefPtr<TKindsWindow> window;
  RefPtr<TUIOneOfAbstract> pages;
  RefPtr<TUINavigationBarControl> nav;
};

TEST_F(NavBar, ThePressedButtonFollowsThePageAndAScrolledOutOneComesIntoView) {
  Open();
  ASSERT_EQ(Count(Fixed()), 1);
  ASSERT_EQ(Count(Scrolled()), kScrolled);
  EXPECT_EQ(Pressed(), std::vector<int>{1});
  EXPECT_EQ(nav->Scroller()->Position(), 0);
  ASSERT_GT(Scrolled().Width(), nav->Scroller()->Width()) << "the buttons must not fit";

  Show(5);
  EXPECT_EQ(Pressed(), std::vector<int>{5});
  EXPECT_TRUE(SystemDown(Scrolled(), 4));
  EXPECT_FALSE(SystemDown(Scrolled(), 0));
  EXPECT_EQ(nav->Scroller()->Position(), ButtonRect(Scrolled(), 4).left) << "scrolled to the button's left edge";
  Show(12);
  EXPECT_EQ(Pressed(), std::vector<int>{12});
  const int position = nav->Scroller()->Position();
  const RECT last = ButtonRect(Scrolled(), kScrolled - 1);
  EXPECT_GT(position, ButtonRect(Scrolled(), 4).left);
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
  RECT next = ButtonRect(Scrolled(), 5);
  ::OffsetRect(&next, -position, 0);
  ASSERT_TRUE(ClickAt(nav->Scroller()->Handle(), {(next.left + next.right) / 2, (next.top + next.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p6"; }));
  EXPECT_EQ(Pressed(), std::vector<int>{6});
  EXPECT_EQ(nav->Scroller()->Position(), position) << "the clicked button is not scrolled";
  EXPECT_EQ(editing->Engine().opened, groups + 1);
  EXPECT_EQ(editing->Engine().depth, 0);
  const RECT fixed = ButtonRect(Fixed(), 0);
  ASSERT_TRUE(ClickAt(Fixed().Handle(), {(fixed.left + fixed.right) / 2, (fixed.top + fixed.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild()->GetName() == "p0"; }));
  EXPECT_EQ(Pressed(), std::vector<int>{0});
}

TEST_F(NavBar, ButtonsFollowTheirCommandsAndACommandOutOfTheTreeNeverRuns) {
  Open();
  RefPtr<IUICommand> third = nav->FindByPath("commands/show3").Query<IUICommand>();
  ASSERT_TRUE(third);
  EXPECT_EQ(Button(Scrolled(), 2).Caption(), L"Page 3") << "the linked page's caption";
  third->SetCaption(L"Third");
  EXPECT_EQ(Button(Scrolled(), 2).Caption(), L"Third");
  third->SetEnabled(false);
  EXPECT_FALSE(SystemEnabled(Scrolled(), 2));
  EXPECT_TRUE(SystemEnabled(Scrolled(), 3));

  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const int groups = editing->Engine().opened;
  const auto click = [&](int index) {
    const RECT r = ButtonRect(Scrolled(), index);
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

TEST_F(NavBar, AnItemTakenAwayTakesItsButtonAlong) {
  Open();
  RefPtr<IBOMObject> group = nav->GetChildren()->GetItemByName("scrolledbuttons");
  RefPtr<IBOMObject> item = group->GetContent()->GetItemByName("b4");
  ASSERT_TRUE(item);
  item.Query<IBOMObjectSlave>()->Detach();
  group.Query<TBOMObject>()->RemoveContentItem(Value(std::string("b4")));
  item.reset();
  EXPECT_EQ(Count(Scrolled()), kScrolled - 1);
  Show(4);
  EXPECT_EQ(Pressed(), std::vector<int>{1}) << "no button for the page: the pressed one stays";
  Show(5);
  EXPECT_TRUE(Button(Scrolled(), 3).Down()) << "page 5's button, now the fourth";
}

TEST_F(NavBar, TheScrollerMovesButtonByButton) {
  Open();
  const int width = ButtonRect(Scrolled(), 0).right - ButtonRect(Scrolled(), 0).left;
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
    const RECT first = ButtonRect(Scrolled(), 0), second = ButtonRect(Scrolled(), 1), longer = ButtonRect(Scrolled(), 4);
    const int width = first.right - first.left, height = first.bottom - first.top;
    EXPECT_EQ(longer.right - longer.left, width);
    EXPECT_GE(width, static_cast<int>(widgets::MeasureWidgetText(Scrolled(), L"Page 5 with a long name").cx))
        << "the widest caption decides";
    EXPECT_EQ(ButtonRect(Fixed(), 0).right - ButtonRect(Fixed(), 0).left, width) << "both bars alike";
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
    EXPECT_GE(Fixed().ButtonSize().cx, c.width);
    EXPECT_GE(Fixed().ButtonSize().cy, c.height);
    if (c.fontSize == 8) {
      EXPECT_EQ(Fixed().ButtonSize().cx, c.width);
    }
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
  const RECT button = ButtonRect(Scrolled(), 0);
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
  const auto picture = [&](widgets::ToolBar& bar, int index) {
    ::RedrawWindow(window->GetForm()->HandleIfExists(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r = ButtonRect(bar, index);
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

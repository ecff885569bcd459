// The navigation column: the current page expands and selects its bar (the bar selected
// before stays expanded), a control revealed in a collapsed bar makes it current without
// taking the focus, Enter toggles the focused bar, and the selected header shows the
// highlight colour on the screen, or a style manager's colours with the header fitting its font.
#include <gtest/gtest.h>

#include <mutex>

#include "foundation/storage/hier_storage.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/navigation/xp_bars.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/ui_context.h"
#include "ui/widgets/tests/widget_test_support.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/xp_bar.h"

namespace cadrelle::controltest {
namespace {

class XPBars : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      EnsureKindClasses();
      RegisterXPBarClasses();
      RegisterNavigationClasses();
    });
    window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=420\\Height=500}");
    RefPtr<IBOMObject> made = CreateBOMObject("xpbars", "nav");
    RefPtr<IHierStorage> storage = OpenXMLTextStorage(R"(<control name="nav" Align="alLeft" Width="220"><content>
      <page name="general" Caption="General"><content>
        <control name="g_edit" type="edit" Left="4" Top="4" Width="150" Height="21"/></content></page>
      <page name="rules" Caption="Rules"><content>
        <control name="r_edit" type="edit" Left="4" Top="4" Width="150" Height="21"/></content></page>
      <page name="about" Caption="About"><content>
        <control name="a_edit" type="edit" Left="4" Top="4" Width="150" Height="21"/></content></page>
    </content></control>)");
    made.Query<IPersistObject>()->Load(storage.get());
    window->AddContentItem(made);
    nav = made.Query<TUIXPBarsCollection>();
    AttachRoot(window.get());
    window->Realize();
    ASSERT_TRUE(testing::PumpUntil([&] { return ::IsWindowVisible(Bar("general").HandleIfExists()) != 0; }));
  }
  void TearDown() override {
    DetachRoot(window.get());
    ControlTest::TearDown();
  }
  RefPtr<IUIControl> Page(const char* name) { return nav->FindControl(name); }
  widgets::XPBar& Bar(const char* name) { return dynamic_cast<widgets::XPBar&>(*Page(name)->GetControl()); }
  bool Param(const char* page, const char* name) { return ParamBool(Page(page).get(), name, false); }
  // The colour of the bar's header on the screen, right of its caption.
  DWORD HeaderColour(const char* page) {
    RECT r{};
    ::GetWindowRect(Bar(page).Handle(), &r);
    const RECT probe{r.right - 30, r.top + 3, r.right - 29, r.top + 4};
    const auto settled = testing::SettledScreen(probe);
    return settled && !settled->empty() ? (*settled)[0] : 0xFFFFFFFF;
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TUIXPBarsCollection> nav;
};

TEST_F(XPBars, TheCurrentPageIsExpandedAndTheOnlySelectedOne) {
  for (const char* page : {"general", "rules", "about"}) EXPECT_TRUE(Param(page, "Collapsed")) << page;
  const int header = Bar("general").HeaderHeight();
  EXPECT_EQ(Bar("general").Height(), header);
  nav->SetParam("CurrentPage", Value(std::string("general")));
  EXPECT_TRUE(Param("general", "Selected"));
  EXPECT_FALSE(Param("general", "Collapsed"));
  EXPECT_GT(Bar("general").Height(), header + 21) << "expanded around its edit";
  EXPECT_EQ(Page("general")->GetHeight(), Bar("general").Height()) << "the bar's height reaches its params";

  nav->SetParam("CurrentPage", Value(std::string("rules")));
  EXPECT_EQ(nav->CurrentPage().get(), Page("rules").get());
  EXPECT_TRUE(Param("rules", "Selected"));
  EXPECT_FALSE(Param("rules", "Collapsed"));
  EXPECT_FALSE(Param("general", "Selected"));
  EXPECT_FALSE(Param("general", "Collapsed")) << "the bar left stays expanded";
  EXPECT_TRUE(Bar("rules").Selected());
  EXPECT_FALSE(Bar("general").Selected());

  std::string context;
  GetControlUIContext(nav.get(), context, false);
  EXPECT_NE(context.find("CurrentPage=rules"), std::string::npos) << context;
  nav->SetParam("CurrentPage", Value(std::string("nowhere")));
  EXPECT_FALSE(nav->CurrentPage());
  EXPECT_FALSE(nav->HasContext());
}

TEST_F(XPBars, RevealingAControlInACollapsedBarLeavesTheFocusThere) {
  nav->SetParam("CurrentPage", Value(std::string("general")));
  RefPtr<IUIControl> edit = nav->FindControl("about/a_edit");
  edit->Focus();
  EXPECT_EQ(nav->CurrentPage().get(), Page("about").get());
  EXPECT_FALSE(Param("about", "Collapsed"));
  EXPECT_TRUE(Param("about", "Selected"));
  EXPECT_EQ(::GetFocus(), dynamic_cast<widgets::WinWidget&>(*edit->GetControl()).Handle())
      << "the focus stays on the revealed control, not its bar";
}

TEST_F(XPBars, EnterTogglesTheFocusedBar) {
  ::SetFocus(Bar("rules").Handle());
  ASSERT_TRUE(testing::PumpUntil([&] { return ::GetFocus() == Bar("rules").Handle(); }));
  widgets::test::SendKey(VK_RETURN);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Param("rules", "Collapsed"); }));
  widgets::test::SendKey(VK_RETURN);
  ASSERT_TRUE(testing::PumpUntil([&] { return Param("rules", "Collapsed"); }));
  EXPECT_EQ(Bar("rules").Height(), Bar("rules").HeaderHeight());
}

TEST_F(XPBars, TheSelectedHeaderShowsTheHighlight) {
  nav->SetParam("CurrentPage", Value(std::string("rules")));
  const DWORD expected = ScreenRgb(clHighlight);
  EXPECT_EQ(HeaderColour("rules"), expected);
  EXPECT_NE(HeaderColour("general"), expected);
}

TEST_F(XPBars, AStyleManagerColoursTheHeadersAndFitsThemToItsFont) {
  RefPtr<TUIControl> style = AddControl(window.get(), "navpanelstylemanager", "style");
  nav->SetParam("CurrentPage", Value(std::string("rules")));
  for (const char* page : {"general", "rules", "about"}) Page(page)->SetParam("StyleManager", Value(std::string("../../style")));
  auto& manager = dynamic_cast<widgets::NavStyleManager&>(*style->GetControl());
  ASSERT_EQ(Bar("general").StyleManager(), &manager);
  ASSERT_TRUE(manager.HeaderFont()) << "the standard scheme under Wine, which sets the fonts";
  const int header = std::max(static_cast<int>(widgets::MeasureText(*manager.HeaderFont(), 96, L"").cy), 16) + 12;
  EXPECT_EQ(Bar("general").HeaderHeight(), header);
  EXPECT_EQ(Page("general")->GetMinHeight(), header) << "the collapsed bar's height";
  EXPECT_EQ(Page("general")->GetHeight(), header);
  EXPECT_GT(Page("rules")->GetHeight(), header) << "the expanded bar keeps its children";
  ::RedrawWindow(window->GetForm()->HandleIfExists(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  EXPECT_EQ(HeaderColour("general"), ScreenRgb(manager.Colors().header));
  EXPECT_EQ(HeaderColour("rules"), ScreenRgb(manager.Colors().buttonSelected));
  Page("about")->SetParam("StyleManager", Value(std::string("../../nothing")));
  EXPECT_EQ(Bar("about").StyleManager(), &manager) << "a path to no style manager is ignored";
}

}  // namespace
}  // namespace cadrelle::controltest

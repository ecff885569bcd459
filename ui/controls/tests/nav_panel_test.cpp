// The navigation pane: a click on a page's button focuses the control the page stands for
// (the one-of container then shows it), "LeadControlChild" makes its page active without
// moving the focus (one matching no page changes nothing), "ShowMoreButtons" and
// "ShowFewerButtons" move pages between wide and small buttons, and the active page's
// button is drawn in the scheme's selected colour.
#include <gtest/gtest.h>

#include <climits>
#include <mutex>

#include "foundation/storage/hier_storage.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/menu_test_support.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/pages/one_of.h"
#include "ui/controls/tools/tool_bar_control.h"
#include "ui/controls/tests/inline_icon.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/core/commands/ui_command.h"
#include "ui/widgets/nav_pane.h"

namespace cadrelle::controltest {
namespace {

class NavPanel : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      EnsureKindClasses();
      RegisterOneOfClasses();
      RegisterNavigationClasses();
      RegisterToolBarClasses();
    });
    window = MakeWindow("test_uiwindow{Left=40\\Top=40\\Width=480\\Height=360}");
    const std::string icon = InlineIcon(0x00FF00, 24);
    const std::string document = R"(<control name="window"><content>
      <control name="nav" type="navpanel" Align="alLeft" Width="160">
      <commands><content><command name="ShowFewerButtons" type="uicontrolcommand"/></content></commands>
      <popupmenu><content><toolitem name="Fewer" type="toolitemcommand" Command="../../commands/ShowFewerButtons"/></content></popupmenu>
      <content>
        <page name="pa" Caption="Alpha" ControlName="../../pages/a" Icon=")" + icon + R"("/>
        <page name="pb" Caption="Beta" ControlName="../../pages/b"/>
        <page name="pc" Caption="Gamma" ControlName="../../pages/c"/>
      </content></control>
      <control name="pages" type="oneof" Align="alClient" CurrentChild="a"><content>
        <control name="a" Caption="A"><content><control name="a_edit" type="edit" Left="4" Top="4" Width="100" Height="21"/></content></control>
        <control name="b" Caption="B"><content><control name="b_edit" type="edit" Left="4" Top="4" Width="100" Height="21"/></content></control>
        <control name="c" Caption="C"><content><control name="c_edit" type="edit" Left="4" Top="4" Width="100" Height="21"/></content></control>
      </content></control></content></control>)";
    window.Query<IPersistObject>()->Load(OpenXMLTextStorage(document).get());
    AttachRoot(window.get());
    window->Realize();
    nav = window->FindControl("nav");
    pages = window->FindControl("pages").Query<TUIOneOfAbstract>();
    ASSERT_TRUE(nav && pages);
    ASSERT_TRUE(testing::PumpUntil([&] { return ::IsWindowVisible(Pane().Handle()) != 0; }));
  }
  void TearDown() override {
    DetachRoot(window.get());
    ControlTest::TearDown();
  }
  widgets::NavPane& Pane() { return dynamic_cast<widgets::NavPane&>(*nav->GetControl()); }
  std::wstring Active() { return Pane().ActivePage() ? Pane().ActivePage()->Caption() : L""; }
  RefPtr<TUICommand> Command(const char* name, bool execute) {
    RefPtr<TUICommand> command = TAbstractObject::Create<TUICommand>();
    command->SetName(name);
    if (execute) nav->ExecuteCommand(command.get(), nullptr);
    else nav->UpdateCommand(command.get(), nullptr);
    EXPECT_EQ(command->GetHandled(), -1) << name;
    return command;
  }

  RefPtr<TStandInWindow> window;
  RefPtr<IUIControl> nav;
  RefPtr<TUIOneOfAbstract> pages;
};

TEST_F(NavPanel, AButtonShowsItsControlAndTheShownControlPicksThePage) {
  ASSERT_EQ(Pane().PageCount(), 3);
  EXPECT_EQ(Active(), L"Alpha");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const RECT beta = Pane().ButtonRect(1);
  ASSERT_TRUE(ClickAt(Pane().Handle(), {(beta.left + beta.right) / 2, (beta.top + beta.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return pages->CurrentChild() && pages->CurrentChild()->GetName() == "b"; }))
      << "the click did not show the page's control";
  EXPECT_EQ(Active(), L"Beta");

  // The shown control follows through the reader's param; the focus stays where it is.
  const HWND focus = ::GetFocus();
  nav->SetParam("LeadControlChild", Value::Interface(RefPtr<IUnknownLike>(window->FindControl("pages/c").get())));
  EXPECT_EQ(Active(), L"Gamma");
  EXPECT_EQ(pages->CurrentChild()->GetName(), "b") << "following the shown control is no click";
  EXPECT_EQ(::GetFocus(), focus);
  nav->SetParam("LeadControlChild", Value::Interface(RefPtr<IUnknownLike>(pages.get())));
  EXPECT_EQ(Active(), L"Gamma") << "a control of no page keeps the active one";
}

TEST_F(NavPanel, MoreAndFewerButtonsMovePagesBetweenWideAndSmallButtons) {
  const int wide = Pane().ButtonRect(0).bottom - Pane().ButtonRect(0).top;
  EXPECT_EQ(Pane().MaximizedCount(), 3);
  EXPECT_FALSE(Command("ShowMoreButtons", false)->GetEnabled());
  EXPECT_TRUE(Command("ShowFewerButtons", false)->GetEnabled());
  Command("ShowFewerButtons", true);
  EXPECT_EQ(ParamInt(nav.get(), "MaximizedCount", 0), 2) << "the pane's count, one less";
  EXPECT_EQ(Pane().ButtonRect(1).bottom - Pane().ButtonRect(1).top, wide);
  const RECT small = Pane().ButtonRect(2);
  EXPECT_LT(small.bottom - small.top, wide);
  EXPECT_EQ(small.bottom, Pane().ClientHeight()) << "the small buttons' row is at the bottom";
  EXPECT_EQ(small.top, Pane().ButtonRect(1).bottom);
  Command("ShowFewerButtons", true);
  Command("ShowFewerButtons", true);
  EXPECT_EQ(ParamInt(nav.get(), "MaximizedCount", -1), 0);
  EXPECT_FALSE(Command("ShowFewerButtons", false)->GetEnabled());
  EXPECT_TRUE(Command("ShowMoreButtons", false)->GetEnabled());
  EXPECT_EQ(Pane().ButtonRect(2).left, 2 * (small.right - small.left));
  Command("ShowMoreButtons", true);
  EXPECT_EQ(ParamInt(nav.get(), "MaximizedCount", -1), 1);
}

TEST_F(NavPanel, TheActivePagesButtonIsDrawnSelectedWithItsIcon) {
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const widgets::NavColors& colors = widgets::NavThemeColors(widgets::NavTheme::Standard);
  const auto colourIn = [&](int index) {
    ::RedrawWindow(Pane().Handle(), nullptr, nullptr, RDW_UPDATENOW);
    RECT r = Pane().ButtonRect(index);
    ::MapWindowPoints(Pane().Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    const auto settled = testing::SettledScreen(RECT{r.right - 6, r.bottom - 4, r.right - 5, r.bottom - 3});
    return settled && !settled->empty() ? (*settled)[0] : 0xFFFFFFFFu;
  };
  EXPECT_EQ(colourIn(0), ScreenRgb(colors.buttonSelected));
  EXPECT_EQ(colourIn(1), ScreenRgb(colors.button));
  RECT alpha = Pane().ButtonRect(0);
  ::MapWindowPoints(Pane().Handle(), nullptr, reinterpret_cast<POINT*>(&alpha), 2);
  EXPECT_EQ(testing::FindColour(alpha, 0x00FF00).count, 24 * 24) << "the page's large icon";
  nav->SetParam("LeadControlChild", Value::Interface(RefPtr<IUnknownLike>(window->FindControl("pages/b").get())));
  EXPECT_EQ(colourIn(1), ScreenRgb(colors.buttonSelected));
  EXPECT_EQ(colourIn(0), ScreenRgb(colors.button));
}

TEST_F(NavPanel, DraggingTheGripMovesPagesBetweenWideAndSmallButtons) {
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const int wide = Pane().ButtonRect(0).bottom - Pane().ButtonRect(0).top;
  RECT grip = Pane().GripRect();
  ::MapWindowPoints(Pane().Handle(), nullptr, reinterpret_cast<POINT*>(&grip), 2);
  const POINT from{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2};
  ASSERT_TRUE(testing::MouseTo(from));
  testing::ButtonInputAt(from, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(testing::PumpUntil([&] { return Pane().Dragging(); }));
  ASSERT_TRUE(testing::MouseTo({from.x, from.y + 2 * wide}));
  ASSERT_TRUE(testing::PumpUntil([&] { return Pane().MaximizedCount() == 1; })) << Pane().MaximizedCount();
  EXPECT_EQ(ParamInt(nav.get(), "MaximizedCount", 0), INT_MAX) << "written when the drag ends";
  const POINT to{from.x, from.y + wide};
  ASSERT_TRUE(testing::MouseTo(to));
  ASSERT_TRUE(testing::PumpUntil([&] { return Pane().MaximizedCount() == 2; })) << Pane().MaximizedCount();
  testing::ButtonInputAt(to, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(testing::PumpUntil([&] { return !Pane().Dragging(); }));
  EXPECT_EQ(ParamInt(nav.get(), "MaximizedCount", 0), 2);
  EXPECT_EQ(Pane().ButtonRect(2).bottom, Pane().ClientHeight()) << "the third page's button is small";
}

TEST_F(NavPanel, ThePopupMenuDropsFromTheChevron) {
  ASSERT_TRUE(Pane().DropdownMenu());
  EXPECT_EQ(Pane().PopupMenu(), nullptr) << "no context menu besides";
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const RECT chevron = Pane().ChevronRect();
  ASSERT_GT(chevron.right - chevron.left, 0);
  EXPECT_EQ(chevron.bottom, Pane().ClientHeight());
  test::MenuTyper typer({VK_DOWN, VK_RETURN});
  ASSERT_TRUE(ClickAt(Pane().Handle(), {(chevron.left + chevron.right) / 2, (chevron.top + chevron.bottom) / 2}));
  ASSERT_TRUE(testing::PumpUntil([&] { return ParamInt(nav.get(), "MaximizedCount", 0) == 2; }))
      << "the menu's entry did not run";
  typer.Join();
  EXPECT_TRUE(typer.shown);
}

TEST_F(NavPanel, AStyleManagerColoursThePane) {
  RefPtr<TUIControl> style = AddControl(window.get(), "navpanelstylemanager", "style");
  nav->SetParam("StyleManager", Value(std::string("../style")));
  auto& manager = dynamic_cast<widgets::NavStyleManager&>(*style->GetControl());
  ASSERT_EQ(Pane().StyleManager(), &manager);
  manager.SetTheme(widgets::NavTheme::XPOlive);
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ::RedrawWindow(Pane().Handle(), nullptr, nullptr, RDW_UPDATENOW);
  RECT beta = Pane().ButtonRect(1);
  ::MapWindowPoints(Pane().Handle(), nullptr, reinterpret_cast<POINT*>(&beta), 2);
  const auto settled = testing::SettledScreen(RECT{beta.right - 6, beta.bottom - 4, beta.right - 5, beta.bottom - 3});
  ASSERT_TRUE(settled && !settled->empty());
  EXPECT_EQ((*settled)[0], ScreenRgb(widgets::NavThemeColors(widgets::NavTheme::XPOlive).button));
  nav->SetParam("StyleManager", Value(std::string("../nothing")));
  EXPECT_EQ(Pane().StyleManager(), nullptr) << "a path to no style manager leaves the pane its own style";
}

}  // namespace
}  // namespace cadrelle::controltest

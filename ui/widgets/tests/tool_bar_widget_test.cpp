// The tool bar widget in a real form: a drop-down style button drops its menu from the arrow
// and clicks from the rest, a button with a drop-down menu drops it when clicked, and buttons
// freed by their owner leave the bar (and the bar frees the ones still on it).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "support/tests/menu_test_support.h"
#include "ui/widgets/tests/widget_test_support.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle::widgets {
namespace {

// Presses Escape into the next menu that shows, from a thread of its own (the menu's loop holds
// the test's thread); it stops looking once it is gone or after 10 s.
class MenuCloser {
 public:
  MenuCloser() {
    HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
    thread_ = std::thread([this, desktop] {
      ::SetThreadDesktop(desktop);
      const ULONGLONG end = ::GetTickCount64() + 10000;
      while (!stop_ && !cadrelle::test::ShownMenuWindow() && ::GetTickCount64() < end) ::Sleep(20);
      if (cadrelle::test::ShownMenuWindow()) {
        shown = true;
        cadrelle::test::SendKeys({VK_ESCAPE});
      }
    });
  }
  ~MenuCloser() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<bool> shown{false};

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class ToolBarWidget : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    form.SetBounds(40, 40, 400, 200);
    bar.SetAlign(Align::Top);
    bar.SetFlat(true);
    bar.SetParent(&form);
    menu = MakeComponent<TPopupMenu>(nullptr);
    auto entry = MakeComponent<TMenuItem>(nullptr);
    entry->SetCaption(L"Entry");
    menu->Items()->Add(std::move(entry));
    for (ToolButtonStyle style : {ToolButtonStyle::DropDown, ToolButtonStyle::Button, ToolButtonStyle::Button}) {
      buttons.push_back(MakeComponent<ToolButton>(nullptr));
      ToolButton& button = *buttons.back();
      button.SetStyle(style);
      button.SetBar(&bar);
      button.OnClick = [this, &button](ToolButton&) { clicked.push_back(button.Index()); };
    }
    buttons[0]->SetDropdownMenu(menu.get());
    form.Show();
  }
  // The point of the button at the fraction of its width, on the screen.
  POINT At(ToolButton& button, double x) {
    const RECT r = button.Rect();
    POINT p{r.left + static_cast<LONG>((r.right - r.left) * x), (r.top + r.bottom) / 2};
    ::ClientToScreen(bar.HandleIfExists(), &p);
    return p;
  }
  void Click(POINT p) {
    ASSERT_TRUE(testing::MouseTo(p));
    testing::ClickInputAt(p);
  }

  Form form;
  ToolBar bar;
  ComponentPtr<TPopupMenu> menu;
  std::vector<ComponentPtr<ToolButton>> buttons;
  std::vector<int> clicked;
};

TEST_F(ToolBarWidget, ADropDownButtonDropsFromItsArrowAndClicksFromItsBody) {
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  ToolButton& drop = *buttons[0];
  EXPECT_GT(drop.Rect().right - drop.Rect().left, buttons[1]->Rect().right - buttons[1]->Rect().left)
      << "the arrow part widens the button";
  {
    MenuCloser closer;
    Click(At(drop, 0.92));
    ASSERT_TRUE(PumpUntil([&] { return !clicked.empty() || closer.shown; }));
  }
  EXPECT_TRUE(clicked.empty()) << "the arrow drops the menu and clicks nothing";
  {
    // Closes a menu the body would wrongly drop, so that the test fails instead of waiting.
    MenuCloser closer;
    Click(At(drop, 0.2));
    EXPECT_TRUE(PumpUntil([&] { return !clicked.empty(); }));
    EXPECT_FALSE(closer.shown) << "the body drops no menu";
  }
  EXPECT_EQ(clicked, std::vector<int>{0});

  // A plain button with a menu that pops up by itself drops it instead of clicking.
  buttons[2]->SetDropdownMenu(menu.get());
  {
    MenuCloser closer;
    Click(At(*buttons[2], 0.5));
    ASSERT_TRUE(PumpUntil([&] { return closer.shown || clicked.size() > 1; }));
  }
  EXPECT_EQ(clicked.size(), 1u);
  Click(At(*buttons[1], 0.5));
  ASSERT_TRUE(PumpUntil([&] { return clicked.size() == 2; }));
  EXPECT_EQ(clicked[1], 1);
}

TEST_F(ToolBarWidget, ButtonsLeaveTheBarWhenFreedAndGoWithIt) {
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  buttons.erase(buttons.begin() + 1);
  ASSERT_EQ(bar.Buttons().size(), 2u);
  EXPECT_EQ(::SendMessageW(bar.HandleIfExists(), TB_BUTTONCOUNT, 0, 0), 2);
  EXPECT_EQ(buttons[1]->Index(), 1);
  // The menu freed first: the button forgets it.
  menu.reset();
  EXPECT_EQ(buttons[0]->DropdownMenu(), nullptr);
  // A bar that goes frees the buttons still on it; a holder's pointers must not outlive them.
  auto holder = MakeComponent<TComponent>(nullptr);
  auto* owned = MakeOwnedComponent<ToolButton>(*holder);
  {
    ToolBar other;
    other.SetParent(&form);
    owned->SetBar(&other);
    EXPECT_EQ(holder->ComponentCount(), 1);
  }
  EXPECT_EQ(holder->ComponentCount(), 0);
}

}  // namespace
}  // namespace cadrelle::widgets

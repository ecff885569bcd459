// Keys as the main loop routes them: the form's short-cut handler first (a consumed key goes
// nowhere else), then IsDialogMessage: Tab between buttons, Enter to the default button, Esc to
// the cancel button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ui/widgets/button.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

using test::SendKey;

class WidgetKeys : public test::WidgetTest {};

TEST_F(WidgetKeys, ShortcutHandlerFirstThenTabEnterAndEsc) {
  Form form;
  form.SetBounds(50, 50, 300, 160);
  Button ok, cancel;
  int okClicks = 0, cancelClicks = 0;
  ok.SetCaption(L"OK");
  ok.SetBounds(20, 20, 80, 26);
  ok.SetParent(&form);
  ok.SetDefault(true);
  ok.OnClick.Set([&](Widget&) { ++okClicks; });
  cancel.SetCaption(L"Cancel");
  cancel.SetBounds(120, 20, 80, 26);
  cancel.SetParent(&form);
  cancel.SetCancel(true);
  cancel.OnClick.Set([&](Widget&) { ++cancelClicks; });
  std::vector<WPARAM> seen;
  form.SetShortcutHandler([&](const MSG& msg) {
    seen.push_back(msg.wParam);
    return msg.wParam == 'K' && (::GetKeyState(VK_CONTROL) & 0x8000);  // Ctrl+K is the form's
  });
  form.Show();
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  cancel.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return cancel.Focused(); }));

  // Ctrl+K is consumed: the focused button never sees it, nothing is clicked.
  SendKey('K', true);
  ASSERT_TRUE(PumpUntil([&] { return std::count(seen.begin(), seen.end(), 'K') == 1; }));
  Fence();
  EXPECT_EQ(okClicks + cancelClicks, 0);

  // Tab reaches the handler, is not consumed, and moves the focus.
  SendKey(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return ok.Focused(); })) << "Tab did not move the focus";
  EXPECT_NE(std::find(seen.begin(), seen.end(), VK_TAB), seen.end());

  ok.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return ok.Focused(); }));
  SendKey(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return cancelClicks == 1; })) << "Esc did not reach the cancel button";
  EXPECT_EQ(okClicks, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WidgetKeys, EnterReachesTheDefaultButtonFromAnotherControl) {
  Form form;
  form.SetBounds(50, 50, 300, 160);
  Frame panel;  // a nested container: dialog navigation goes through it
  panel.SetBounds(0, 60, 300, 60);
  panel.SetParent(&form);
  Button ok, other;
  int okClicks = 0;
  ok.SetCaption(L"OK");
  ok.SetBounds(20, 20, 80, 26);
  ok.SetParent(&form);
  ok.SetDefault(true);
  ok.SetModalResult(mrOk);
  ok.OnClick.Set([&](Widget&) { ++okClicks; });
  other.SetBounds(20, 10, 80, 26);
  other.SetParent(&panel);
  form.Show();
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  // A focused window that is no push button: Enter goes to the form's default button.
  panel.SetTabStop(true);
  panel.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return panel.Focused(); }));
  SendKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return okClicks == 1; }));
  EXPECT_EQ(form.ModalResult(), mrOk);
}

}  // namespace
}  // namespace cadrelle::widgets

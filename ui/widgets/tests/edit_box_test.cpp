// The text box hands the control every message it does not handle itself: the edit's own timer
// (it scrolls a selection dragged past the box's edge) must reach the system's edit procedure.
#include <gtest/gtest.h>

#include <string>

#include "ui/widgets/edit_box.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

class EditBoxMessages : public test::WidgetTest {};

TEST_F(EditBoxMessages, TheEditsOwnTimerGrowsASelectionDraggedPastTheEdge) {
  Form form;
  form.SetBounds(50, 50, 300, 120);
  EditBox edit;
  edit.SetBounds(10, 10, 60, 24);
  edit.SetParent(&form);
  edit.SetText(std::wstring(200, L'x'));
  form.Show();
  HWND window = edit.HandleIfExists();
  ASSERT_NE(window, nullptr);

  // A press at the left, then a move far to the right with the button held: the edit selects to
  // the visible end and arms its scroll timer, which extends the selection one character a tick.
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
  ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 5));
  const int before = edit.SelLength();
  ::SendMessageW(window, WM_TIMER, 0, 0);
  ::SendMessageW(window, WM_TIMER, 0, 0);
  const int after = edit.SelLength();
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(400, 5));
  EXPECT_GT(after, before) << "the edit's timer never reached the control";
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::widgets

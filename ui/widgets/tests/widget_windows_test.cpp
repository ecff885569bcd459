// A window finds its widget (a reflected notification, the main loop's lookups) only while the
// widget holds it: a window made anew finds the widget, one that went finds nothing, and a
// window of no widget finds nothing whatever property it carries.
#include <gtest/gtest.h>

#include "ui/widgets/item_list_view.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

class WidgetWindows : public test::WidgetTest {};

TEST_F(WidgetWindows, AWindowFindsItsWidgetOnlyWhileTheWidgetHoldsIt) {
  Form form;
  form.SetBounds(40, 40, 300, 200);
  ItemListView list;  // a system control: its widget reaches it through a subclass
  list.SetParent(&form);
  form.Show();
  const HWND formWindow = form.Handle();
  const HWND firstListWindow = list.Handle();
  EXPECT_EQ(WinWidget::FromHandle(formWindow), &form);
  EXPECT_EQ(WinWidget::FromHandle(firstListWindow), &list);

  list.RecreateHandle();
  const HWND secondListWindow = list.HandleIfExists();
  ASSERT_TRUE(secondListWindow);
  ASSERT_FALSE(::IsWindow(firstListWindow));
  EXPECT_EQ(WinWidget::FromHandle(secondListWindow), &list);
  EXPECT_EQ(WinWidget::FromHandle(firstListWindow), nullptr);

  list.DestroyHandle();
  EXPECT_EQ(WinWidget::FromHandle(secondListWindow), nullptr);
  EXPECT_EQ(WinWidget::FromHandle(formWindow), &form);

  // A window of this process that no widget made, even carrying the widgets' property name.
  const HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, formWindow, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(plain);
  ::SetPropW(plain, L"CadrelleWidget", &form);
  EXPECT_EQ(WinWidget::FromHandle(plain), nullptr);
  ::RemovePropW(plain, L"CadrelleWidget");
  ::DestroyWindow(plain);
  EXPECT_EQ(WinWidget::FromHandle(::GetDesktopWindow()), nullptr);
  EXPECT_EQ(WinWidget::FromHandle(nullptr), nullptr);
}

}  // namespace
}  // namespace cadrelle::widgets

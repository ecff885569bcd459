#pragma once
// The control tests' fixture: the widget tests' (errors reported instead of shown, the
// application's message pump) with the control classes and the tests' stand-ins registered.
#include "ui/controls/tests/control_test_support.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::controltest {

class ControlTest : public widgets::test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    EnsureControlClasses();
  }
};

}  // namespace cadrelle::controltest

#pragma once
// What the benchmarks of windows made from UI descriptions share: the window's root, whose
// widget is a hidden form, and the classes such a window of control kinds needs.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "foundation/templates/object_routines.h"
#include "support/objects/class_registry.h"
#include "ui/controls/kinds/kind_registration.h"
#include "ui/controls/ui_control.h"
#include "ui/core/commands/command_registration.h"
#include "ui/core/dataflow/dataflow_registration.h"
#include "ui/widgets/form.h"

namespace cadrelle::bench {

class TBenchWindow : public TUIControl {
 protected:
  std::unique_ptr<widgets::Widget> CreateControl() override { return std::make_unique<widgets::Form>(); }
};

// The common controls, the model, element, command, dataflow and control classes, the control
// kinds and "bench_window".
inline void RegisterBenchWindowClasses() {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&init);
  RegisterObjectModelClasses(ObjectModelHost::Config);
  RegisterUIElementClasses();
  RegisterCommandClasses();
  RegisterDataflowClasses();
  RegisterControlClasses();
  RegisterControlKinds();
  RegisterObjectClass(ClassRef<TBenchWindow>, "bench_window");
}

}  // namespace cadrelle::bench

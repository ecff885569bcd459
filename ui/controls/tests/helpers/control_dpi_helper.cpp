// Builds a window of controls in a process started under the DPI the test configured and
// prints what setup made of their sizes: "ppi <n>", then "<name> <Left> <Top> <Width> <Height>"
// per control, "navbar <ButtonWidth> <ButtonHeight>" for a navigation bar of 48 x 32 images,
// then "done".
#include <windows.h>

#include <cstdio>

#include "support/os/dpi_awareness.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/tests/control_test_support.h"
#include "ui/widgets/application.h"

using namespace cadrelle;
using namespace cadrelle::controltest;

namespace {

// A control whose Width comes from the UI preferences.
class TRestoredControl : public TUIControl {
 protected:
  void Initialize() override {
    TUIControl::Initialize();
    params_.AddFlags("Width", kParamIntersession);
  }
};

void Print(TUIControl& c) {
  std::printf("%s %d %d %d %d\n", c.GetName().c_str(), c.GetLeft(), c.GetTop(), c.GetWidth(), c.GetHeight());
}

}  // namespace

int wmain() {
  ::SetProcessDPIAware();
  EnsureControlClasses();
  RegisterObjectClass(ClassRef<TRestoredControl>, "test_restored");
  RegisterNavigationClasses();
  InstallControlServices();
  widgets::Application app;
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> scaled = AddControl(window.get(), "bomuicontrol{Left=10\\Top=0\\Width=100\\Height=20}", "scaled");
  RefPtr<TUIControl> restored = AddControl(window.get(), "test_restored{Left=10\\Top=30\\Width=100\\Height=20}", "restored");
  RefPtr<TUIControl> natural = AddControl(window.get(), "test_button{Left=0\\Top=60\\Width=0\\Height=0}", "natural");
  RefPtr<TUIControl> navbar = AddControl(window.get(), "navbar{Align=alTop\\ImageWidth=48\\ImageHeight=32}", "navbar");
  AttachRoot(window.get());
  window->Realize();
  std::printf("ppi %d\n", GetElementPixelsPerInch(scaled.get()));
  for (TUIControl* c : {scaled.get(), restored.get(), natural.get()}) Print(*c);
  std::printf("navbar %d %d\n", ParamInt(navbar.get(), "ButtonWidth", 0), ParamInt(navbar.get(), "ButtonHeight", 0));
  std::printf("done\n");
  std::fflush(stdout);
  DetachRoot(window.get());
  return 0;
}

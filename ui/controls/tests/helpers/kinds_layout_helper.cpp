// Shows the labelled form of the kinds in a process started under the system DPI the test
// configured, and tells the test where it stands: "ppi <n>", "form <l t r b>" (its client area
// on the screen), "row <label l t r b> <edit l t r b>" per label and edit, "other <l t r b>"
// per other control, then "ready"; "quit" ends it.
#include <windows.h>

#include <cstdio>

#include "support/tests/helpers/command_loop.h"
#include "ui/controls/kinds/kind_registration.h"
#include "ui/controls/tests/kinds_layout.h"
#include "ui/widgets/application.h"

using namespace cadrelle;
using namespace cadrelle::controltest;

namespace {

void PrintRect(const RECT& r) { std::printf(" %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom); }

}  // namespace

int wmain() {
  ::SetProcessDPIAware();
  EnsureControlClasses();
  RegisterControlKinds();
  InstallControlServices();
  widgets::Application app;
  LabelledForm form = BuildLabelledForm();
  const HWND window = form.window->GetForm()->HandleIfExists();
  ::SetForegroundWindow(window);
  std::printf("ppi %d\n", GetElementPixelsPerInch(form.window.get()));
  RECT client{};
  ::GetClientRect(window, &client);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  std::printf("form");
  PrintRect(client);
  std::printf("\n");
  for (const LabelledForm::Row& row : form.rows) {
    std::printf("row");
    PrintRect(form.ScreenRect(*row.label));
    PrintRect(form.ScreenRect(*row.edit));
    std::printf("\n");
  }
  for (const RefPtr<TUIControl>& other : form.others) {
    std::printf("other");
    PrintRect(form.ScreenRect(*other));
    std::printf("\n");
  }
  std::fflush(stdout);
  testing::RunCommandLoop("ready", [](const std::string& line) {
    if (line == "quit") ::PostQuitMessage(0);
  });
  DetachRoot(form.window.get());
  FinishControlKinds();
  return 0;
}

// The configuration program with the stand-in UI root: the run routine, the application object
// and the handler window as the program runs them, with a loop the test can end or restart
// (tests/stand_in_ui.h). Reports each pass ("run ..."), the end of its loop and every error box
// ("errorbox <text>") on standard output; ends with the program's exit code.
#include <windows.h>

#include "config/app/run_routine.h"
#include "config/tests/stand_in_ui.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "ui/widgets/error_report.h"

int wmain() {
  using namespace cadrelle;
  config::ConfigUnitsStart();
  config::testing::RegisterStandInUIClasses();
  widgets::SetErrorBox([](const std::wstring& text) { testing::Emit("errorbox " + WideToUtf8(text)); });
  const bool ok = config::RunApplication(config::kConfigModelPath, config::ConfigCommandLineParameters());
  config::ConfigUnitsEnd();
  testing::Emit(ok ? "ended 0" : "ended 1");
  return ok ? 0 : 1;
}

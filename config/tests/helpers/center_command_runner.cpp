// The commands that control the center, run in a process of their own from a program folder
// the test lays out (the load command starts "CadrelleCenter.exe" from the running program's
// folder). Lines on standard input, each answered on standard output:
//   update <type>   -> "shown <icon> <enabled 0|1> <handled>"
//   execute <type>  -> "executed <handled>"
#include <windows.h>

#include <map>
#include <string>

#include "config/app/run_routine.h"
#include "foundation/objectmodel/bom_object.h"
#include "support/tests/helpers/command_loop.h"
#include "support/text/encoding.h"
#include "ui/core/element/ui_element_interfaces.h"

int wmain() {
  using namespace cadrelle;
  config::ConfigUnitsStart();
  std::map<std::string, RefPtr<IUICommand>> commands;
  auto command = [&](const std::string& type) {
    RefPtr<IUICommand>& made = commands[type];
    if (!made)
      made = CreateBOMObject(type + "{LoadIcon=load\\UnloadIcon=unload\\SuspendIcon=suspend\\ResumeIcon=resume}",
                             "command")
                 .Query<IUICommand>();
    if (!made) throw std::runtime_error("no command " + type);
    return made;
  };
  testing::RunCommandLoop("ready", [&](const std::string& line) {
    const auto blank = line.find(' ');
    const std::string verb = line.substr(0, blank), type = blank == std::string::npos ? "" : line.substr(blank + 1);
    RefPtr<IUICommand> target = command(type);
    if (verb == "update") {
      target->Update();
      testing::Emit("shown " + WideToUtf8(target->GetIcon()) + " " + (target->GetEnabled() ? "1" : "0") + " " +
                    std::to_string(target->GetHandled()));
    } else if (verb == "execute") {
      target->Execute();
      testing::Emit("executed " + std::to_string(target->GetHandled()));
    }
  });
  commands.clear();
  config::ConfigUnitsEnd();
  return 0;
}

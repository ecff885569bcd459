#include "model/options/run_at_startup.h"

#include "foundation/app/app_routines.h"
#include "foundation/registry/utf_registry.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

std::wstring CenterRunCommand() { return L"\"" + ProgramFolder() + L"CadrelleCenter.exe\""; }

std::optional<bool> ReadRunAtStartup() {
  try {
    TUTFRegistry reg;
    if (!reg.OpenKeyReadOnly(kRunKeyPath)) return std::nullopt;
    std::wstring command;
    if (reg.ValueExists(kRunValueName)) command = reg.ReadString(kRunValueName);
    return SameTextAscii(command, CenterRunCommand());
  } catch (const std::exception&) {
    return false;
  }
}

void WriteRunAtStartup(bool run) {
  try {
    TUTFRegistry reg;
    if (!reg.OpenKey(kRunKeyPath, run)) return;
    if (run) {
      reg.WriteString(kRunValueName, CenterRunCommand());
    } else {
      reg.DeleteValue(kRunValueName);
    }
  } catch (const std::exception&) {
    // The option stays as it is; the Run value is brought in line at the next save.
  }
}

}  // namespace cadrelle

#include "foundation/messages/console_declarations.h"

#include "support/os/version_flags.h"

namespace cadrelle {
namespace {
ConsoleNames g_console;
}  // namespace

void InitConsoleDeclarations() {
  g_console.patchMessage = RegisterWindowMessageW(L"Tarnwell_ConsolePatch_Message");
  if (!IsWindowsVersionOrGreater(6, 1)) {
    g_console.observerAtom = GlobalAddAtomW(L"Tarnwell_ConsolePatch_Observer");
  }
}

const ConsoleNames& GetConsoleNames() noexcept { return g_console; }

}  // namespace cadrelle

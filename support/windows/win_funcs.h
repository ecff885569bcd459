#pragma once
// Start-up and shutdown of the window routines: binds the system functions, registers the
// mouse sonar class and opens the message filter for the service messages.
#include <windows.h>

#include "support/windows/window_class.h"

namespace cadrelle {

struct WinFuncsSetup {
  HINSTANCE instance = nullptr;  // the library module (owner of the sonar class)
  UINT serviceMessage = 0;       // registered "ServiceMessage_" message; 0 leaves it out
  WindowClassAtoms atoms;
};

// Once per module, before any other window routine.
void InitWinFuncs(const WinFuncsSetup& setup) noexcept;
void FinalizeWinFuncs() noexcept;
// Whether the desktop ("Progman") uses a right-to-left layout, as noted at start-up.
bool IsDesktopRightToLeft() noexcept;

}  // namespace cadrelle

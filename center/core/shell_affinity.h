#pragma once
// The processor affinity the user chose for the shell's process (the owner of the taskbar).
#include <windows.h>

namespace cadrelle::center {

// Gives the process that owns the taskbar window the mask; false when there is no taskbar,
// the mask is 0 or the process refuses.
bool SetShellProcessAffinity(DWORD_PTR mask) noexcept;

}  // namespace cadrelle::center

#pragma once
// The three events the center shares with its 64-bit companion (support/os/hook_library_files.h
// names them). The center makes them when it starts, before any companion can run, and
// closes them when it ends.
#include <windows.h>

#include "support/os/hook_library_files.h"

namespace cadrelle::center {

// Auto-reset, not signalled, default security. False when any of them cannot be made (the
// ones made stay open).
bool CreateCompanionEvents();
void CloseCompanionEvents();
// Null while the events are not made.
HANDLE CompanionEventHandle(CompanionEvent event);

}  // namespace cadrelle::center

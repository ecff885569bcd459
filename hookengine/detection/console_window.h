#pragma once
// In the console host: the first console window its hooks see, and whether the messenger
// client has been told that this process acts for it.
#include <windows.h>

namespace cadrelle::hook {

// Records the window when none is recorded and it is a console window; the first time the
// messenger client is given it.
void NoteConsoleWindow(HWND window) noexcept;
HWND RecordedConsoleWindow() noexcept;
// Gives a recorded window to the messenger client (after a new registration).
void TellRecordedConsoleWindow() noexcept;
void ForgetConsoleWindow() noexcept;

}  // namespace cadrelle::hook

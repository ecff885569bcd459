#pragma once
// The top-level windows of this process, found through its own threads: each thread's windows
// are one request to the window system, where walking every window of the desktop asks once
// per window of another process whom it belongs to (under Wine a trip to the wineserver each,
// in every hooked program at once when rules are republished).
#include <windows.h>

namespace cadrelle {

// Calls proc for every top-level window of every thread of this process (message-only
// windows excepted, as EnumWindows does), thread by thread; proc's FALSE ends the walk.
// False, without a call, when the threads cannot be listed (before Windows Vista, or a
// listing that failed): the caller then walks the desktop's windows itself.
bool EnumOwnTopLevelWindows(WNDENUMPROC proc, LPARAM param);

}  // namespace cadrelle

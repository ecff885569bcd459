#pragma once
// What the per-thread call-window-procedure hooks do with the messages sent to a window of
// their thread: offers on position changes and service commands, releases, caption changes,
// the clean-up of destroyed windows, and the messages of windows served without subclassing.
#include <windows.h>

#include "hookengine/dispatcher/process_hook.h"

namespace cadrelle::hook {

// Before the window procedure (WH_CALLWNDPROC), code 0 or greater.
void DetectFromSentMessage(const CWPSTRUCT& message);
// Before the window procedure, whatever the code: the extender of a window served without
// subclassing sees the message first (its answer is ignored).
void FeedNoninvasiveBefore(const CWPSTRUCT& message);
// After the window procedure (WH_CALLWNDPROCRET), whatever the code.
void DetectAfterSentMessage(int code, const CWPRETSTRUCT& message);

// ServiceMessage 3 for a window without extender (an extender handles it itself); for a
// console observer, the console window it acts for.
void ReleaseOnServiceMessage(IProcessHook& hook, HWND window, LPARAM kind);
// Offers the window, or the console window a console observer acts for, when it is not being
// taken down and is a top-level application window (a console window always is).
void OfferSubject(IProcessHook& hook, HWND window, bool ignoreVisibility);

}  // namespace cadrelle::hook

#pragma once
// What the message hook does with the messages a thread retrieves from its queue: the
// service commands addressed through the queue, and window detection in light detection
// mode, the posted messages of windows served without subclassing, clicks on child and owned
// windows of extended windows, raw-input hot keys and a host quirk.
#include <windows.h>

namespace cadrelle::hook {

// ServiceMessage commands 24, 30, 33, 34, 65 and 67; true when the command was consumed.
bool HandleQueuedServiceCommand(const MSG& message);
// The detection steps for a retrieved message (removeFlags: the hook's wParam). May turn the
// message into WM_NULL.
void DetectFromQueue(MSG& message, WPARAM removeFlags);

}  // namespace cadrelle::hook

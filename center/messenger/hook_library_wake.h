#pragma once
// The wake a center sends as it starts running. A hook library whose client thread ended (it
// found no center, or its center went away) looks for a new center only from its hooks, and
// its greeting cannot reach it: the client window went with the thread. A program that takes no
// message makes no hook call, so without the wake it stays without the center until its user
// turns to it.
namespace cadrelle::center {

// Posts ServiceMessage CenterStarted to every top-level window of the desktop. The libraries'
// message hooks take it out of the queue and look for the center at once; windows of programs
// without the library get a registered message they do not know, and ignore it.
void WakeHookLibraries() noexcept;

}  // namespace cadrelle::center

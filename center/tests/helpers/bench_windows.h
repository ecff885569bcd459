#pragma once
// The messenger benchmark's baselines in the stand-in center, each a message-only window on a
// thread of its own:
// - the bare window only acknowledges WM_COPYDATA: one bare send between two processes;
// - the echo window takes a request frame the way the server does (copies it, releases the
//   sender) and has a worker of a pool like the server's send the reply frame to the window
//   that the request names. With the client's own floor (bare_requester.h) that is the path of
//   a messenger round trip (a post to the client's thread, the request, the hand-off to a
//   worker, the reply) without the messenger's own work: no receivers, checks or bookkeeping.
#include <windows.h>

namespace cadrelle::testing {

HWND StartBareWindow();
HWND StartEchoWindow();

}  // namespace cadrelle::testing

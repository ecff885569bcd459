#pragma once
// The messenger benchmark's baselines in the stand-in center, each a message-only window on a
// thread of its own:
// - the bare window only acknowledges WM_COPYDATA: one bare send between two processes;
// - the echo window takes a request frame the way the server does (a copy) and answers it in
//   the send's own answer, as the server answers a hook client whose replies come back in its
//   reply area (support/messenger/reply_area.h). With the client's own floor (bare_requester.h)
//   that is the path of a messenger round trip (a post to the client's thread, the request
//   answered with its reply, the sender woken) without the messenger's own work: no receivers,
//   checks, bookkeeping or reply frames.
#include <windows.h>

namespace cadrelle::testing {

HWND StartBareWindow();
HWND StartEchoWindow();

}  // namespace cadrelle::testing

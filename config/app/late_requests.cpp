// The end of the program's loop and the center's requests. The loop ends as the last window
// closes; a request the center handed over at that moment (the user asked for a rule's window
// just then) reached a program that was about to end: its DelayedCBCommand came after the
// loop's last message, or the window its answer opened went with the program. Before it ends,
// the program waits for the answers to what it asked, asks the center once more for a request
// it holds, and runs on when one opened a window; else it gives up the single-instance guard
// at once, so that a later request starts a new program.
#include "config/app/config_app.h"
#include "foundation/app/single_instance.h"
#include "support/messenger/wire_format.h"

namespace cadrelle::config {

bool TCBApp::TookLateRequest() {
  if (endAsked_ || !ui_ || GetParamDef("NeedToRestart", Value(false)).ToBool()) return false;
  // The center keeps a request it handed over until it is fetched.
  if (messenger_ && messenger_->IsServerWindowAlive(messenger::ServerInstance::kMain)) RequestCenterCommand();
  AwaitCenterReplies(kLateReplyWaitMs);
  // The loop ends with the last window (or when asked to end with windows open): one open now
  // came from a request that the loop's end left no time to serve.
  int windows = 0;
  ForEachOpenWindow(ui_.get(), [&windows](IUIWindow*) { ++windows; });
  const bool served = requestWindows_ > 0;
  requestWindows_ = 0;
  if (windows > 0 && served) return true;
  // From here on the center finds no program to hand a request to and starts a new one.
  SingleAppInstance::ReleaseOwnedSection(messenger::kConfigInstanceName);
  return false;
}

void TCBApp::AwaitCenterReplies(DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  while (repliesOutstanding_ > 0) {
    const DWORD waited = ::GetTickCount() - start;
    if (waited >= limitMs) return;
    // The center's answer comes as a sent message; posted ones stay for the loop that may run on.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, limitMs - waited, QS_SENDMESSAGE);
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace cadrelle::config

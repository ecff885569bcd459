#include "hookengine/entry/hook_procs.h"

#include "hookengine/entry/hook_stubs.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/storage/process_storage.h"
#include "support/os/busy_counter.h"
#include "support/os/host_switches.h"

namespace cadrelle::hook {
namespace {

volatile bool g_startPending = false;
ThreadDetachProcedure volatile g_threadDetach = nullptr;

using messenger::MessengerClient;

// When the library dropped its work for a center that went away and a new center's server
// window exists, the next hook call starts a new client thread; once it runs, the hooks work
// again.
void RestartCheck(MessengerClient* client) {
  if (!g_startPending || !client || !client->NeedRestart()) return;
  client->Restart();
  if (client->GetState() == messenger::kStateEnded) return;
  g_startPending = false;
  SetSharedHookStubsActive(CurrentProcessStorage().stubState, true);
}

}  // namespace

void SetStartPending(bool pending) { g_startPending = pending; }
bool StartPending() { return g_startPending; }
void SetThreadDetachProcedure(ThreadDetachProcedure procedure) { g_threadDetach = procedure; }
ThreadDetachProcedure GetThreadDetachProcedure() { return g_threadDetach; }

void DropLibraryWork() {
  g_startPending = true;
  SetSharedHookStubsActive(CurrentProcessStorage().stubState, false);
}

// Every procedure counts itself in the busy counter for its whole run, so the library is not
// let go while one of them is inside it, and always passes the call on. Nothing escapes them.

LRESULT CALLBACK GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    const auto client = MessengerClient::Current();
    RestartCheck(client.get());
    // The messenger's own threads, the desktop window manager and a library that dropped
    // its work only pass calls on.
    if (!g_startPending && !Host().HostIsDwm &&
        !messenger::IsMessengerThread(client.get(), ::GetCurrentThreadId())) {
      // The first message-hook call of the process starts the messenger client.
      if (client && client->GetState() == messenger::kStateSuspended) client->ResumeClientThread();
    }
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    RestartCheck(MessengerClient::Current().get());
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace cadrelle::hook

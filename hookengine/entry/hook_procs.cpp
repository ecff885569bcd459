#include "hookengine/entry/hook_procs.h"

#include "support/os/busy_counter.h"

namespace cadrelle::hook {
namespace {

volatile bool g_startPending = false;
ThreadDetachProcedure volatile g_threadDetach = nullptr;

}  // namespace

void SetStartPending(bool pending) { g_startPending = pending; }
bool StartPending() { return g_startPending; }
void SetThreadDetachProcedure(ThreadDetachProcedure procedure) { g_threadDetach = procedure; }
ThreadDetachProcedure GetThreadDetachProcedure() { return g_threadDetach; }

// Every procedure counts itself in the busy counter for its whole run, so the library is not
// let go while one of them is inside it, and always passes the call on. Thread hooking, window
// detection and the messenger restart plug in here as they are built; nothing in these bodies
// may throw.

LRESULT CALLBACK GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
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

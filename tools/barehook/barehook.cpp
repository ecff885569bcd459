// The baselines of the hook benchmarks: the same two exports and global hooks as the hook
// library, with procedures that do nothing but pass the call on. Built with
// BARE_THREAD_HOOKS (barethreadhook.dll) the message hook and the shell hook also give each
// thread the two call-window-procedure hooks on their first call in it, as the library hooks a
// thread, and these pass every call on too: the floor of what thread hooks cost under this
// system (a window created before the thread's first message already pays for them).
#include <windows.h>

namespace {

HMODULE g_module = nullptr;
HHOOK g_message = nullptr;
HHOOK g_shell = nullptr;

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

#if defined(BARE_THREAD_HOOKS)
DWORD g_slot = TLS_OUT_OF_INDEXES;

LRESULT CALLBACK HookThreadAndPassOn(int code, WPARAM wParam, LPARAM lParam) {
  if (g_slot != TLS_OUT_OF_INDEXES && !::TlsGetValue(g_slot)) {
    ::TlsSetValue(g_slot, reinterpret_cast<void*>(1));
    const DWORD thread = ::GetCurrentThreadId();
    ::SetWindowsHookExW(WH_CALLWNDPROC, &PassOn, nullptr, thread);
    ::SetWindowsHookExW(WH_CALLWNDPROCRET, &PassOn, nullptr, thread);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
#endif

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
#if defined(BARE_THREAD_HOOKS)
    g_slot = ::TlsAlloc();
    // The thread hooks point into this library: it stays for the life of the process.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&PassOn), &pinned);
#endif
  }
  return TRUE;
}

extern "C" LONG WINAPI InstallMainHooks() {
#if defined(BARE_THREAD_HOOKS)
  g_message = ::SetWindowsHookExW(WH_GETMESSAGE, &HookThreadAndPassOn, g_module, 0);
#else
  g_message = ::SetWindowsHookExW(WH_GETMESSAGE, &PassOn, g_module, 0);
#endif
#if defined(BARE_THREAD_HOOKS)
  g_shell = ::SetWindowsHookExW(WH_SHELL, &HookThreadAndPassOn, g_module, 0);
#else
  g_shell = ::SetWindowsHookExW(WH_SHELL, &PassOn, g_module, 0);
#endif
  return g_message || g_shell ? -1 : 0;
}

extern "C" LONG WINAPI UninstallMainHooks() {
  bool ok = true;
  if (g_shell) ok = ::UnhookWindowsHookEx(g_shell) && ok;
  if (g_message) ok = ::UnhookWindowsHookEx(g_message) && ok;
  g_shell = g_message = nullptr;
  return ok ? -1 : 0;
}

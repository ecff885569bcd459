// The baseline of the hook benchmark: the same two exports and global hooks as the hook
// library, with procedures that do nothing but pass the call on.
#include <windows.h>

namespace {

HMODULE g_module = nullptr;
HHOOK g_message = nullptr;
HHOOK g_shell = nullptr;

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" LONG WINAPI InstallMainHooks() {
  g_message = ::SetWindowsHookExW(WH_GETMESSAGE, &PassOn, g_module, 0);
  g_shell = ::SetWindowsHookExW(WH_SHELL, &PassOn, g_module, 0);
  return g_message || g_shell ? -1 : 0;
}

extern "C" LONG WINAPI UninstallMainHooks() {
  bool ok = true;
  if (g_shell) ok = ::UnhookWindowsHookEx(g_shell) && ok;
  if (g_message) ok = ::UnhookWindowsHookEx(g_message) && ok;
  g_shell = g_message = nullptr;
  return ok ? -1 : 0;
}

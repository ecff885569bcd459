// A hook library for the center's loading tests: the two exports of the real library, with
// nothing behind them, so that loading it changes no other process. Built three times:
// probehooks installs from anywhere; homeboundhooks (PROBE_HOME_BOUND) only from the folder
// of the program that loads it, like a library that cannot run from the temporary copies;
// failhooks (PROBE_FAIL_INSTALL) never.
#include <windows.h>

#include <string>

namespace {

HMODULE g_module = nullptr;

[[maybe_unused]] std::wstring FolderOf(HMODULE module) {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH * 2);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L'\\') + 1);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" LONG WINAPI InstallMainHooks() {
#ifdef PROBE_FAIL_INSTALL
  return 0;
#endif
#ifdef PROBE_HOME_BOUND
  if (::CompareStringOrdinal(FolderOf(g_module).c_str(), -1, FolderOf(nullptr).c_str(), -1, TRUE) != CSTR_EQUAL)
    return 0;
#endif
  return -1;
}

extern "C" LONG WINAPI UninstallMainHooks() { return -1; }

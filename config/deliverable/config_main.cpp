// CadrelleConfig.exe: the configuration program.
#include <windows.h>

#include "config/app/run_routine.h"

namespace {

// Libraries load from the system folders and the program's own folder only, never from the
// current folder; bound at run time, since older systems lack the function.
void RestrictLibrarySearch() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  if (const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll"))
    if (const auto set = reinterpret_cast<SetDirectories>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories"))))
      set(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictLibrarySearch();
  return cadrelle::config::RunConfigProgram();
}

// What `make run` starts until the center exists: loads the hook library of its bitness from
// its own folder, installs the global hooks, opens the test window and removes the hooks when
// the window is closed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/os/child_process.h"
#include "support/win/unique_handle.h"

int wmain(int argc, wchar_t** argv) {
#if CADRELLE_BITS == 64
  const std::wstring library = cadrelle::ExecutableFolder() + L"kzremb64.dll";
#else
  const std::wstring library = cadrelle::ExecutableFolder() + L"kzremb.dll";
#endif
  cadrelle::win::Module module(::LoadLibraryW(library.c_str()));
  if (!module) {
    std::fwprintf(stderr, L"runhost: cannot load %ls\n", library.c_str());
    return 1;
  }
  using ExportFn = LONG(WINAPI*)();
  auto install = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "InstallMainHooks")));
  auto uninstall = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "UninstallMainHooks")));
  if (!install || !uninstall) return 1;
  std::wprintf(L"runhost: InstallMainHooks = %ld\n", install());
  std::fflush(stdout);

  std::wstring command = cadrelle::QuoteArgument(cadrelle::ExecutableFolder() + L"testwindow.exe");
  if (argc > 1) command += L" " + cadrelle::QuoteArgument(argv[1]);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    cadrelle::win::Handle process(pi.hProcess), thread(pi.hThread);
    std::wprintf(L"runhost: test window running (process %lu); close it to stop\n", pi.dwProcessId);
    std::fflush(stdout);
    ::WaitForSingleObject(process.get(), INFINITE);
  }
  std::wprintf(L"runhost: UninstallMainHooks = %ld\n", uninstall());
  return 0;
}

// Stand-in for the 64-bit companion the 32-bit center starts on 64-bit Windows.
// Command line: <center process id> <center handler window> <mode>; mode 0 loads
// "kzremb64.dll" from the temporary folder (the center's copy), 1 from the program folder.
// It installs the 64-bit hooks, signals the start-up event, and ends (removing the hooks) when
// the shut-down event is set or the center's process ends. A failed installation signals the
// shut-down event so the center need not wait out its time-out.
#include <windows.h>

#include <cwchar>
#include <string>

#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace {

cadrelle::win::Handle OpenEvent(const wchar_t* suffix) {
  const std::wstring name = std::wstring(L"Local\\") + cadrelle::kProductGuid + suffix;
  return cadrelle::win::Handle(::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str()));
}

bool ParseNumber(const wchar_t* text, unsigned long long& out) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  out = std::wcstoull(text, &end, 10);
  return end && *end == L'\0';
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  unsigned long long pid = 0, window = 0, mode = 0;
  if (argc != 4 || !ParseNumber(argv[1], pid) || !ParseNumber(argv[2], window) || !ParseNumber(argv[3], mode) ||
      mode > 1)
    return 2;
  cadrelle::win::Handle center(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  cadrelle::win::Handle started = OpenEvent(L"_CC64StartupEvent");
  cadrelle::win::Handle shutdown = OpenEvent(L"_CC64ShutdownEvent");
  if (!center || !shutdown) return 3;

  std::wstring folder;
  if (mode == 0) {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder = temp;
  } else {
    folder = cadrelle::ExecutableFolder();
  }
  cadrelle::win::Module library(::LoadLibraryW((folder + L"kzremb64.dll").c_str()));
  using ExportFn = LONG(WINAPI*)();
  auto install = library ? reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(library.get(), "InstallMainHooks"))) : nullptr;
  auto uninstall = library ? reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(library.get(), "UninstallMainHooks"))) : nullptr;
  if (!install || !uninstall || install() != -1) {
    ::SetEvent(shutdown.get());
    return 4;
  }
  if (started) ::SetEvent(started.get());
  const HANDLE waits[] = {shutdown.get(), center.get()};
  ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  uninstall();
  return 0;
}

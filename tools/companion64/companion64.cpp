// Stand-in for the 64-bit companion the 32-bit center starts on 64-bit Windows.
// Command line: <center process id> <center handler window> <mode>; mode 0 loads
// "kzremb64.dll" from the temporary folder (the center's copy), 1 from the program folder.
// It installs the 64-bit hooks, signals the start-up event, and ends (removing the hooks) when
// the shut-down event is set or the center's process ends. A failed installation signals the
// shut-down event so the center need not wait out its time-out.
//
// Tests play the companion's other answers through the environment it inherits from the
// center: CADRELLE_COMPANION_PLAY=relogin signals need-relogin (and ends early, signalling
// shut-down); CADRELLE_COMPANION_PLAY=silent signals nothing until it is told to end.
#include <windows.h>

#include <cwchar>
#include <string>

#include "support/os/child_process.h"
#include "support/os/hook_library_files.h"
#include "support/win/unique_handle.h"

namespace {

cadrelle::win::Handle OpenEvent(cadrelle::CompanionEvent event) {
  return cadrelle::win::Handle(
      ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, cadrelle::CompanionEventName(event).c_str()));
}

std::wstring PlayedAnswer() {
  wchar_t value[32] = {};
  const DWORD n = ::GetEnvironmentVariableW(L"CADRELLE_COMPANION_PLAY", value, 32);
  return n > 0 && n < 32 ? std::wstring(value, n) : std::wstring();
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
  cadrelle::win::Handle started = OpenEvent(cadrelle::CompanionEvent::Startup);
  cadrelle::win::Handle shutdown = OpenEvent(cadrelle::CompanionEvent::Shutdown);
  if (!center || !shutdown) return 3;
  const HANDLE waits[] = {shutdown.get(), center.get()};

  const std::wstring played = PlayedAnswer();
  if (played == L"relogin") {
    cadrelle::win::Handle relogin = OpenEvent(cadrelle::CompanionEvent::NeedRelogin);
    if (relogin) ::SetEvent(relogin.get());
    ::SetEvent(shutdown.get());
    return 5;
  }
  if (played == L"silent") {
    ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    return 0;
  }

  // The same path the center copied the library to, so that both name one file.
  const std::wstring path = mode == cadrelle::kCompanionModeTemporaryCopy
                                ? cadrelle::HookLibraryCopyPath(cadrelle::kHookLibrary64FileName)
                                : cadrelle::ExecutableFolder() + cadrelle::kHookLibrary64FileName;
  cadrelle::win::Module library(path.empty() ? nullptr : ::LoadLibraryW(path.c_str()));
  using ExportFn = LONG(WINAPI*)();
  auto install = library ? reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(library.get(), "InstallMainHooks"))) : nullptr;
  auto uninstall = library ? reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(library.get(), "UninstallMainHooks"))) : nullptr;
  if (!install || !uninstall || install() != -1) {
    ::SetEvent(shutdown.get());
    return 4;
  }
  if (started) ::SetEvent(started.get());
  ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  uninstall();
  return 0;
}

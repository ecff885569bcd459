#pragma once
// The two programs of a test of the hook library inside another process: the stand-in center
// (messenger_test_host.exe, accepting clients with its handler window) and a target program
// that loads a test build of the library, optionally run as a copy under another name (the
// library decides some things by its host's name).
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/program_copy.h"

namespace cadrelle::testing {

// Starts the stand-in center on the desktop (the caller's own when empty), ready for clients.
inline bool StartStandInCenter(ChildProcess& center, const std::wstring& desktop = L"") {
  return center.Start(ProgramFolder() + L"messenger_test_host.exe", L"", desktop) && center.WaitFor("ready ") &&
         center.Ask("handler", "handler ") && center.Ask("accept", "accepting");
}

// What a test's target program is.
struct HookedProgram {
  const wchar_t* program;   // a file of the program folder
  const wchar_t* library;   // the hook library it loads, a file of the program folder
  const wchar_t* copyTag;   // names the scratch folder of its copies
  const char* registered;   // the line it writes once the library's client registered with the center
                            // (none waited for when null: a program that runs with no center)
  const wchar_t* desktop = L"";  // where it runs (the test's own desktop when empty)
};

// The target program; the test talks to it through process. Ended when the object goes.
class HookedTarget {
 public:
  explicit HookedTarget(const HookedProgram& what) : what_(what) {}
  ~HookedTarget() {
    process.Send("exit");
    process.WaitExit();
  }
  HookedTarget(const HookedTarget&) = delete;
  HookedTarget& operator=(const HookedTarget&) = delete;

  // Starts the program (as a copy named runAs when given) with the library's path as its first
  // argument and options after it, and waits until the library registered with the center: the
  // program's "ready " line, nothing when it did not start or register.
  std::optional<std::string> Start(const wchar_t* runAs = nullptr, const std::wstring& options = L"") {
    std::wstring exe = ProgramFolder() + what_.program;
    if (runAs && (exe = copy_.Make(exe, runAs, what_.copyTag)).empty()) return std::nullopt;
    if (!process.Start(exe, L"\"" + ProgramFolder() + what_.library + L"\"" + options, what_.desktop))
      return std::nullopt;
    auto ready = process.WaitFor("ready ", 20000);
    if (!ready || (what_.registered && !process.WaitFor(what_.registered, 20000))) return std::nullopt;
    return ready;
  }
  DWORD Pid() const { return process.Pid(); }

  ChildProcess process;

 private:
  HookedProgram what_;
  // Removed after the destructor's body has ended the program.
  ProgramCopy copy_;
};

// Wine reports the Windows version a program asks for in its settings, while the object lives.
class ScopedAppVersion {
 public:
  ScopedAppVersion(const wchar_t* exeName, const wchar_t* version)
      : key_(std::wstring(L"Software\\Wine\\AppDefaults\\") + exeName) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), L"Version", REG_SZ, version,
                      static_cast<DWORD>((std::wcslen(version) + 1) * sizeof(wchar_t)));
  }
  ~ScopedAppVersion() { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
  ScopedAppVersion(const ScopedAppVersion&) = delete;
  ScopedAppVersion& operator=(const ScopedAppVersion&) = delete;

 private:
  std::wstring key_;
};

}  // namespace cadrelle::testing

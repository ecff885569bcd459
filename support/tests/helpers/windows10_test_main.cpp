// The main of test programs whose tests need the system to report Windows 10 and run in the
// tests' virtual desktop. Wine reports the version that the prefix, or the program's own
// settings by executable name, name; started on an older one, the program runs a copy of
// itself under a name whose version is set to Windows 10, hands it its command line and its
// output, and answers its exit code. The copy's name is the program's own with "-win10", or
// CADRELLE_WINDOWS10_COPY_NAME where the program's tests need a host of a certain name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/os/version_flags.h"
#include "support/tests/helpers/program_copy.h"
#include "support/tests/helpers/virtual_desktop.h"

namespace {

// The command line after the program's own name.
std::wstring Arguments() {
  const wchar_t* line = ::GetCommandLineW();
  bool quoted = false;
  while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  return line;
}

int RunAsWindows10() {
  wchar_t self[MAX_PATH] = {};
  if (!::GetModuleFileNameW(nullptr, self, MAX_PATH)) return 1;
#ifdef CADRELLE_WINDOWS10_COPY_NAME
  const std::wstring name = CADRELLE_WINDOWS10_COPY_NAME;
#else
  std::wstring name = self;
  name = name.substr(name.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.size() - 4) + L"-win10.exe";
#endif
  cadrelle::testing::ProgramCopy copy;
  const std::wstring path = copy.Make(self, name, L"win10");
  if (path.empty()) {
    std::fprintf(stderr, "no copy of the program could be made\n");
    return 1;
  }
  const std::wstring key = L"Software\\Wine\\AppDefaults\\" + name;
  static const wchar_t kVersion[] = L"win10";
  ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Version", REG_SZ, kVersion, sizeof(kVersion));
  std::wstring command = L"\"" + path + L"\"" + Arguments();
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  DWORD code = 1;
  if (::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    std::fprintf(stderr, "the copy did not start (error %lu)\n", ::GetLastError());
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  if (!cadrelle::OSFlags().IsWin10OrGreater) return RunAsWindows10();
  ::testing::InitGoogleTest(&argc, argv);
  if (!cadrelle::testing::JoinTestDesktop()) {
    std::fprintf(stderr, "the tests' virtual desktop could not be joined (error %lu)\n", ::GetLastError());
    return 1;
  }
  return RUN_ALL_TESTS();
}

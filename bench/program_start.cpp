// How long a program takes to become responsive under the hook library: from its start to the
// first WM_NULL its main window answers within 30 ms once the window shows, under each
// condition of bench/hook_conditions.h in turn, round after round, medians of the rounds.
// Goal: with a rule attached to the main window, within 1.2 times the start under pass-on
// thread hooks; the library without a center and with a center but no rules are set against
// the bare global hook.
//   bench_program_start.exe [--quick] [--rounds <n>] [--program <path> <main window class>]
// The program is testwindow.exe unless named (Wine's own wordpad.exe or notepad.exe, say); 7
// rounds unless named (a busy machine needs more for a median that holds still).
//
// The new-user mode measures programs as a user runs them, under the real center of a program
// folder laid out like an installation (bench/user_center.h), against the same programs without
// the system; it prints each start ("start <program> <condition> <ms>") and the medians:
//   bench_program_start.exe --new-user <rule document> [--library <kzremb64.dll>] [--rounds <n>]
//                           [--program <path> <main window class>]...
// The programs are Wine's wordpad.exe and notepad.exe unless named; --library puts another build
// of the hook library into the program folder. It needs a Wine prefix of its own
// (bench/new_user.sh runs it).
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/harness.h"
#include "bench/hook_conditions.h"
#include "bench/hooked_program.h"
#include "bench/user_center.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace {

using cadrelle::bench::ConditionName;
using cadrelle::bench::HookCondition;
using cadrelle::bench::Median;
using cadrelle::bench::UserCondition;

constexpr DWORD kAnswerLimitMs = 30;

struct Program {
  std::wstring path;
  std::wstring windowClass;
};

struct Options {
  std::vector<Program> programs;
  int rounds = 7;
  std::wstring userRules;  // the new-user mode's rule document; empty: the stand-in center's mode
  std::wstring library;
};

// Wine's own programs of the prefix: notepad.exe in the system folder, wordpad.exe in the
// program files' accessories.
std::vector<Program> WinePrograms() {
  wchar_t system[MAX_PATH] = {}, files[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  ::ExpandEnvironmentStringsW(L"%ProgramFiles%\\Windows NT\\Accessories\\", files, MAX_PATH);
  return {{std::wstring(files) + L"wordpad.exe", L"WORDPADTOP"}, {std::wstring(system) + L"\\notepad.exe", L"Notepad"}};
}

Options OptionsFromCommandLine() {
  Options options;
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--program" && i + 2 < argc) {
      options.programs.push_back({argv[i + 1], argv[i + 2]});
      i += 2;
    } else if (arg == L"--rounds" && i + 1 < argc) {
      options.rounds = std::clamp(_wtoi(argv[++i]), 1, 99);
    } else if (arg == L"--new-user" && i + 1 < argc) {
      options.userRules = argv[++i];
    } else if (arg == L"--library" && i + 1 < argc) {
      options.library = argv[++i];
    }
  }
  ::LocalFree(argv);
  if (options.programs.empty()) {
    options.programs = options.userRules.empty()
                           ? std::vector<Program>{{cadrelle::testing::ProgramFolder() + L"testwindow.exe",
                                                   L"CadrelleTestWindow"}}
                           : WinePrograms();
  }
  // The stand-in center's rule takes one program's window class.
  if (options.userRules.empty()) options.programs.resize(1);
  return options;
}

std::string FileName(const std::wstring& path) {
  return cadrelle::WideToAnsi(path.substr(path.find_last_of(L'\\') + 1));
}

struct WindowSearch {
  DWORD pid;
  const std::wstring* windowClass;
  HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t name[256];
  if (pid != search.pid || !::IsWindowVisible(window) || !::GetClassNameW(window, name, 256) ||
      *search.windowClass != name)
    return TRUE;
  search.found = window;
  return FALSE;
}

// One start of a program: seconds to responsive (0 when it did not get there), whether the
// library did its work there, and why it did not get there.
struct Start {
  double seconds = 0;
  bool worked = false;
  DWORD startError = 0;           // CreateProcess's error when the program did not start
  DWORD exitCode = STILL_ACTIVE;  // when the program ended before it answered
};

// One start of the program on the desktop (empty: this process's); the library did its work
// there when proof(pid, window) holds while the program runs.
template <class Proof>
Start StartOnce(const Program& program, const std::wstring& desktop, Proof proof) {
  Start result;
  STARTUPINFOW startup{sizeof(startup)};
  std::wstring desktopName = desktop;
  if (!desktopName.empty()) startup.lpDesktop = desktopName.data();
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + program.path + L"\"";
  const double start = cadrelle::bench::Seconds();
  if (!::CreateProcessW(program.path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    result.startError = ::GetLastError();
    return result;
  }
  cadrelle::win::Handle process(info.hProcess), thread(info.hThread);
  WindowSearch search{info.dwProcessId, &program.windowClass, nullptr};
  double responsive = 0;
  const double deadline = start + 60;
  while (!responsive && cadrelle::bench::Seconds() < deadline) {
    if (!search.found) {
      ::EnumWindows(&FindShownWindow, reinterpret_cast<LPARAM>(&search));
      if (search.found) continue;
      // A program that ends before its window shows (one that finds no display, say) would
      // otherwise be waited for until the deadline.
      if (::WaitForSingleObject(process.get(), 1) == WAIT_OBJECT_0) {
        ::GetExitCodeProcess(process.get(), &result.exitCode);
        return result;
      }
      continue;
    }
    const double asked = cadrelle::bench::Seconds();
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs, &answer) &&
        cadrelle::bench::Seconds() - asked <= kAnswerLimitMs / 1000.0)
      responsive = cadrelle::bench::Seconds() - start;
  }
  // A program that only answers sent messages never calls the message hook, which starts the
  // library's client: a posted message makes it (the watchdog would, after 10 s).
  if (search.found) ::PostMessageW(search.found, WM_NULL, 0, 0);
  result.seconds = responsive;
  result.worked = responsive > 0 && proof(info.dwProcessId, search.found);
  if (search.found) ::PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 9);
    ::WaitForSingleObject(process.get(), 5000);
  }
  return result;
}

bool Report(const Program& program, const char* condition, const Start& start) {
  if (start.worked) return true;
  std::printf("program_start: %s under %s: ", cadrelle::WideToAnsi(program.path).c_str(), condition);
  if (start.startError)
    std::printf("it did not start (error %lu)\n", start.startError);
  else if (start.exitCode != STILL_ACTIVE)
    std::printf("it ended (exit code %lu) before its window showed\n", start.exitCode);
  else
    std::printf("%s\n", start.seconds > 0 ? "the hook library did not work in the program" : "it never became responsive");
  return false;
}

// The programs under the stand-in center's conditions (bench/hook_conditions.h).
int RunUnderStandIn(const Options& options) {
  const Program& program = options.programs.front();
  cadrelle::bench::ConditionLibraries libraries;
  if (!libraries.Usable()) {
    std::printf("program_start: setup failed\n");
    return 1;
  }
  using namespace cadrelle::testing::rulexml;
  cadrelle::bench::ConditionCenter center(
      Bl(Rule("Bench", Class(cadrelle::WideToAnsi(program.windowClass))), kDisabledDefaultRule));
  std::map<HookCondition, std::vector<double>> times;
  const auto measure = [&](HookCondition condition) {
    cadrelle::bench::GlobalHooks hooks(libraries.For(condition));
    const auto proof = [&](DWORD pid, HWND window) {
      return cadrelle::bench::LibraryWorked(condition, pid, window, false);
    };
    const Start started = hooks.On() ? StartOnce(program, L"", proof) : Start{};
    if (!Report(program, ConditionName(condition), started)) return false;
    times[condition].push_back(started.seconds);
    return true;
  };
  if (!cadrelle::bench::MeasureAlternating("program_start", cadrelle::bench::Quick() ? 1 : options.rounds, center,
                                           measure))
    return 1;
  std::printf("program: %s\n", cadrelle::WideToAnsi(program.path).c_str());
  const auto median = [&](HookCondition c) { return Median(times[c]); };
  using C = HookCondition;
  using cadrelle::bench::ReportTime;
  ReportTime("responsive: library, rule attached / pass-on", median(C::RuleAttached), median(C::PassOnThreadHooks),
             cadrelle::bench::AtMost(1.2));
  ReportTime("responsive: library, no center / bare hook", median(C::NoCenter), median(C::BareHook));
  ReportTime("responsive: library, center, no rules / bare", median(C::CenterWithoutRules), median(C::BareHook));
  ReportTime("responsive: library, rule attached / bare hook", median(C::RuleAttached), median(C::BareHook));
  ReportTime("responsive: pass-on thread hooks / bare hook", median(C::PassOnThreadHooks), median(C::BareHook));
  return cadrelle::bench::ExitCode();
}

// A short name of the condition for the lines of each start.
const char* UserConditionKey(UserCondition condition) {
  switch (condition) {
    case UserCondition::NoSystem: return "none";
    case UserCondition::CenterAsInstalled: return "installed";
    case UserCondition::CenterNothingPublished: return "no_rules";
    case UserCondition::UserRule: return "rule";
  }
  return "?";
}

// The programs as a new user runs them, under the real center (bench/user_center.h).
int RunAsNewUser(const Options& options) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  cadrelle::bench::UserCenter center;
  std::wstring error;
  if (!center.LayOut(std::wstring(temp) + L"cadrelle_new_user\\", options.userRules, options.library, error)) {
    std::printf("program_start: %s\n", cadrelle::WideToAnsi(error).c_str());
    return 1;
  }
  const std::wstring desktop = cadrelle::bench::kUserDesktop;
  // Each program started once before the first measurement: the first start of a program in a
  // Wine session reads its files and fonts from the disk.
  for (const Program& program : options.programs) {
    if (!Report(program, "no system (the first start)", StartOnce(program, desktop, [](DWORD, HWND) { return true; })))
      return 1;
  }
  std::map<std::pair<std::size_t, UserCondition>, std::vector<double>> times;
  const int rounds = cadrelle::bench::Quick() ? 1 : options.rounds;
  for (int round = 0; round < rounds; ++round) {
    for (UserCondition condition : cadrelle::bench::kUserConditions) {
      std::string why;
      if (!center.Enter(condition, why)) {
        std::printf("program_start: %s: %s\n", cadrelle::bench::UserConditionName(condition), why.c_str());
        return 1;
      }
      for (std::size_t i = 0; i < options.programs.size(); ++i) {
        const Program& program = options.programs[i];
        const auto proof = [&](DWORD pid, HWND window) {
          return cadrelle::bench::UserLibraryWorked(condition, pid, window);
        };
        const Start started = StartOnce(program, desktop, proof);
        if (!Report(program, cadrelle::bench::UserConditionName(condition), started)) return 1;
        times[{i, condition}].push_back(started.seconds);
        std::printf("start %s %s %.1f ms\n", FileName(program.path).c_str(), UserConditionKey(condition),
                    started.seconds * 1e3);
        std::fflush(stdout);
      }
    }
  }
  std::printf("program_start: new user, medians of %d alternating rounds\n", rounds);
  for (std::size_t i = 0; i < options.programs.size(); ++i) {
    const double alone = Median(times[{i, UserCondition::NoSystem}]);
    for (UserCondition condition : cadrelle::bench::kUserConditions) {
      if (condition == UserCondition::NoSystem) continue;
      cadrelle::bench::ReportTime(FileName(options.programs[i].path) + ": " +
                                      cadrelle::bench::UserConditionName(condition) + " / no system",
                                  Median(times[{i, condition}]), alone);
    }
  }
  return cadrelle::bench::ExitCode();
}

}  // namespace

int main() {
  const Options options = OptionsFromCommandLine();
  return options.userRules.empty() ? RunUnderStandIn(options) : RunAsNewUser(options);
}

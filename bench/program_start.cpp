// How long a program takes to become responsive under the hook library: from its start to the
// first WM_NULL its main window answers within 30 ms once the window shows, under each
// condition of bench/hook_conditions.h in turn, round after round, medians of the rounds.
// Goal: with a rule attached to the main window, within 1.2 times the start under pass-on
// thread hooks; the library without a center and with a center but no rules are set against
// the bare global hook.
//   bench_program_start.exe [--quick] [--rounds <n>] [--program <path> <main window class>]
// The program is testwindow.exe unless named (Wine's own wordpad.exe or notepad.exe, say); 7
// rounds unless named (a busy machine needs more for a median that holds still).
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/hook_conditions.h"
#include "bench/hooked_program.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace {

using cadrelle::bench::ConditionName;
using cadrelle::bench::HookCondition;
using cadrelle::bench::Median;

constexpr DWORD kAnswerLimitMs = 30;

struct Program {
  std::wstring path;
  std::wstring windowClass;
  int rounds = 7;
};

Program ProgramFromCommandLine() {
  Program program{cadrelle::testing::ProgramFolder() + L"testwindow.exe", L"CadrelleTestWindow"};
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--program" && i + 2 < argc) {
      program.path = argv[i + 1];
      program.windowClass = argv[i + 2];
    }
    if (arg == L"--rounds" && i + 1 < argc) program.rounds = std::clamp(_wtoi(argv[i + 1]), 1, 99);
  }
  ::LocalFree(argv);
  return program;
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

// One start of the program: seconds to responsive, 0 when it did not get there; also whether the
// library did its work there.
double StartOnce(const Program& program, HookCondition condition, bool& worked) {
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + program.path + L"\"";
  const double start = cadrelle::bench::Seconds();
  if (!::CreateProcessW(program.path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return 0;
  cadrelle::win::Handle process(info.hProcess), thread(info.hThread);
  WindowSearch search{info.dwProcessId, &program.windowClass, nullptr};
  double responsive = 0;
  const double deadline = start + 60;
  while (!responsive && cadrelle::bench::Seconds() < deadline) {
    if (!search.found) {
      ::EnumWindows(&FindShownWindow, reinterpret_cast<LPARAM>(&search));
      if (!search.found) ::Sleep(1);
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
  worked = responsive > 0 && cadrelle::bench::LibraryWorked(condition, info.dwProcessId, search.found, false);
  if (search.found) ::PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 9);
    ::WaitForSingleObject(process.get(), 5000);
  }
  return responsive;
}

}  // namespace

int main() {
  const Program program = ProgramFromCommandLine();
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
    bool worked = false;
    const double seconds = hooks.On() ? StartOnce(program, condition, worked) : 0;
    if (!worked) {
      std::printf("program_start: %s under %s: %s\n", cadrelle::WideToAnsi(program.path).c_str(),
                  ConditionName(condition),
                  seconds > 0 ? "the hook library did not work in the program" : "it never became responsive");
      return false;
    }
    times[condition].push_back(seconds);
    return true;
  };
  if (!cadrelle::bench::MeasureAlternating("program_start", cadrelle::bench::Quick() ? 1 : program.rounds, center, measure))
    return 1;
  std::printf("program: %s\n", cadrelle::WideToAnsi(program.path).c_str());
  const auto median = [&](HookCondition c) { return Median(times[c]); };
  using C = HookCondition;
  using cadrelle::bench::ReportTime;
  ReportTime("responsive: library, rule attached / pass-on", median(C::RuleAttached), median(C::PassOnThreadHooks),
             "(goal <= 1.2)");
  ReportTime("responsive: library, no center / bare hook", median(C::NoCenter), median(C::BareHook));
  ReportTime("responsive: library, center, no rules / bare", median(C::CenterWithoutRules), median(C::BareHook));
  ReportTime("responsive: library, rule attached / bare hook", median(C::RuleAttached), median(C::BareHook));
  ReportTime("responsive: pass-on thread hooks / bare hook", median(C::PassOnThreadHooks), median(C::BareHook));
  return cadrelle::bench::ExitCode();
}

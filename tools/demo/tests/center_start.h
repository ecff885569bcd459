#pragma once
// A center's start as the cases of the whole system wait for it: the center started with its
// running event reset, the wait for that event or the center's end, and, when it did not come,
// what the wait was for and what the center and its Wine session did meanwhile. A start that
// fails only on time under load is told from one that waits on something by these reports.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/messages/declarations.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::demotest {

constexpr DWORD kCenterStartLimitMs = 30000;  // a center's start, until it reports running

// ---- a process's state, for a failure that waited on it ---------------------------------------

inline double Seconds(const FILETIME& time) {
  return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
}

// The processor time of each thread of the process, in the order the system lists them (the
// main thread first), in seconds. Per thread: under Wine a process's own times answer only for
// the calling process, a thread's for any.
inline std::vector<std::pair<DWORD, double>> ThreadTimes(DWORD pid) {
  std::vector<std::pair<DWORD, double>> times;
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Thread32First(snapshot.get(), &entry); ok; ok = ::Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    FILETIME created{}, ended{}, kernel{}, user{};
    win::Handle thread(::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
    const bool read = thread && ::GetThreadTimes(thread.get(), &created, &ended, &kernel, &user);
    times.emplace_back(entry.th32ThreadID, read ? Seconds(kernel) + Seconds(user) : -1.0);
  }
  return times;
}

inline std::string DescribeThreadTimes(DWORD pid) {
  double total = 0;
  std::string each;
  for (const auto& [thread, seconds] : ThreadTimes(pid)) {
    char one[48];
    if (seconds < 0)
      std::snprintf(one, sizeof one, "%s%lu unreadable", each.empty() ? "" : ", ", thread);
    else
      std::snprintf(one, sizeof one, "%s%lu %.2f s", each.empty() ? "" : ", ", thread, seconds);
    each += one;
    total += std::max(0.0, seconds);
  }
  char head[64];
  std::snprintf(head, sizeof head, "processor time %.2f s (threads: ", total);
  return head + each + ")";
}

// Whether the process runs (with the processor time of its threads) or its exit code: a start
// that is only slow has used processor time, one that waits on something has not.
inline std::string ProcessState(HANDLE process, DWORD pid) {
  DWORD code = STILL_ACTIVE;
  if (!::GetExitCodeProcess(process, &code)) return "state unknown (error " + std::to_string(::GetLastError()) + ")";
  char text[96];
  if (code != STILL_ACTIVE) {
    std::snprintf(text, sizeof text, "ended with exit code %lu (0x%08lX)", code, code);
    return text;
  }
  FILETIME created{}, ended{}, kernel{}, user{}, now{};
  ::GetProcessTimes(process, &created, &ended, &kernel, &user);
  ::GetSystemTimeAsFileTime(&now);
  std::snprintf(text, sizeof text, "still running, %.1f s since its start, ", Seconds(now) - Seconds(created));
  return text + DescribeThreadTimes(pid);
}

// Every process of the Wine session with its start (seconds before now) and processor time: a
// session that was still starting its own programs (the desktop, the services) shows here.
inline std::string SessionProcesses() {
  std::string all;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
    char line[160];
    FILETIME created{}, ended{}, kernel{}, user{};
    win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (process && ::GetProcessTimes(process.get(), &created, &ended, &kernel, &user))
      std::snprintf(line, sizeof line, "\n  %s (%lu): started %.1f s ago, ", WideToUtf8(entry.szExeFile).c_str(),
                    entry.th32ProcessID, Seconds(now) - Seconds(created));
    else
      std::snprintf(line, sizeof line, "\n  %s (%lu): ", WideToUtf8(entry.szExeFile).c_str(), entry.th32ProcessID);
    all += line + DescribeThreadTimes(entry.th32ProcessID);
  }
  return all.empty() ? " none listed" : all;
}

// The last lines of a text file; a note when it is missing or empty.
inline std::string LastLines(const std::wstring& path, int count) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return "(" + WideToUtf8(path) + " does not exist)";
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  if (text.empty()) return "(" + WideToUtf8(path) + " is empty)";
  std::size_t from = text.size();
  for (int lines = 0; from > 0; --from)
    if (text[from - 1] == '\n' && from != text.size() && ++lines == count) break;
  return text.substr(from);
}

// A window as the failure messages name it: handle, class, caption and process.
inline std::string WindowName(HWND window) {
  if (!window) return "none";
  wchar_t cls[128] = {}, text[128] = {};
  ::GetClassNameW(window, cls, 128);
  ::InternalGetWindowText(window, text, 128);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  char head[48];
  std::snprintf(head, sizeof head, "%p ", static_cast<void*>(window));
  return head + WideToUtf8(cls) + " \"" + WideToUtf8(text) + "\" of process " + std::to_string(pid);
}

// Why a center did not report running: what the wait was for, and what each piece of it showed
// by then.
inline std::string CenterStartReport(testing::ChildProcess& center, bool ended, const std::wstring& configFolder) {
  const HWND handler = ::FindWindowW(kCenterHandlerClassName, nullptr);
  DWORD handlerPid = 0;
  if (handler) ::GetWindowThreadProcessId(handler, &handlerPid);
  std::string report = "waited " + std::string(ended ? "until the center ended" : std::to_string(kCenterStartLimitMs / 1000) + " s") +
                       " for its running event (" + WideToUtf8(kCenterRunningEventName) +
                       "), which its main thread sets once its message loop runs, after the rules are loaded and "
                       "attached, the hooks installed and the icon shown";
  report += "\nthe center (process " + std::to_string(center.Pid()) + "): " + ProcessState(center.Process(), center.Pid());
  report += "\nits handler window: " + (handler ? WindowName(handler) + (handlerPid == center.Pid() ? "" : " (not the center's)")
                                                 : std::string("none"));
  const std::string output = center.Transcript();
  report += "\nits output (Wine writes its own errors there): " + (output.empty() ? std::string("none") : "\n" + output);
  report += "\nthe session's processes:" + SessionProcesses();
  report += "\nthe center's log (its last lines):\n" + LastLines(configFolder + kCenterEventsLogName, 25);
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  report += "\nthe log of the lines before a configuration folder is known (its last lines):\n" +
            LastLines(std::wstring(temp) + L"Cadrelle_init_errors.log", 10);
  return report;
}

// Starts the center (the function starts its program; the process lands in `center`) and
// passes once it reports running, printing how long that took; fails with the report above.
// The event is reset before the start, so an earlier center's event does not answer for it.
inline ::testing::AssertionResult StartCenterAndAwait(
    const std::function<std::unique_ptr<testing::ChildProcess>()>& start, std::unique_ptr<testing::ChildProcess>& center,
    const std::wstring& configFolder) {
  win::Handle running(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
  ::ResetEvent(running.get());
  center = start();
  if (!center) return ::testing::AssertionFailure() << "the center's program could not be started";
  const auto started = std::chrono::steady_clock::now();
  const HANDLE waits[] = {running.get(), center->Process()};
  const DWORD waited = ::WaitForMultipleObjects(2, waits, FALSE, kCenterStartLimitMs);
  if (waited != WAIT_OBJECT_0)
    return ::testing::AssertionFailure() << CenterStartReport(*center, waited == WAIT_OBJECT_0 + 1, configFolder);
  // How long a start takes on this machine at this load, for the run's record.
  std::printf("the center reported running after %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return ::testing::AssertionSuccess();
}

}  // namespace cadrelle::demotest

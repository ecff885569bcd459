#pragma once
// A helper process driven through its standard input and output, line by line (tests and
// benchmarks start the messenger helpers with it).
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cadrelle::testing {

// Folder of the running program, with a trailing backslash.
inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Close(); }

  // An empty desktop name runs the helper on this process's desktop.
  bool Start(const std::wstring& exe, const std::wstring& args = L"", const std::wstring& desktop = L"") {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE inRead = nullptr, outWrite = nullptr;
    if (!::CreatePipe(&inRead, &inWrite_, &sa, 0)) return false;
    if (!::CreatePipe(&outRead_, &outWrite, &sa, 0)) return false;
    ::SetHandleInformation(inWrite_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = outWrite;
    std::wstring desktopName = desktop;
    if (!desktopName.empty()) si.lpDesktop = desktopName.data();
    std::wstring commandLine = L"\"" + exe + L"\" " + args;
    PROCESS_INFORMATION pi{};
    // A loaded wineserver now and then refuses a process start for a moment; a few tries keep
    // that from failing a test that is about something else. The error is kept for the report.
    BOOL ok = FALSE;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
      if (attempt > 0) ::Sleep(200);
      ok = ::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &si, &pi);
      if (!ok) {
        std::lock_guard<std::mutex> lock(lock_);
        lines_.push_back(Line{"start failed: error " + std::to_string(::GetLastError())});
      }
    }
    ::CloseHandle(inRead);
    ::CloseHandle(outWrite);
    if (!ok) return false;
    ::CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    reader_ = std::thread([this] { ReadLines(); });
    return true;
  }

  DWORD Pid() const { return pid_; }
  HANDLE Process() const { return process_; }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(inWrite_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

  // The first line not yet taken that starts with the prefix; waits up to the time-out.
  std::optional<std::string> WaitFor(const std::string& prefix, DWORD timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(lock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (auto& entry : lines_) {
        if (!entry.taken && entry.text.compare(0, prefix.size(), prefix) == 0) {
          entry.taken = true;
          return entry.text;
        }
      }
      if (ended_) return std::nullopt;
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
        for (auto& entry : lines_) {
          if (!entry.taken && entry.text.compare(0, prefix.size(), prefix) == 0) {
            entry.taken = true;
            return entry.text;
          }
        }
        return std::nullopt;
      }
    }
  }

  // Sends a command and waits for its answer line.
  std::optional<std::string> Ask(const std::string& command, const std::string& answerPrefix,
                                 DWORD timeoutMs = 10000) {
    Send(command);
    return WaitFor(answerPrefix, timeoutMs);
  }

  // Number of lines so far that start with the prefix (taken or not).
  int Count(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(lock_);
    int n = 0;
    for (const auto& entry : lines_)
      if (entry.text.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }

  std::string Transcript() {
    std::lock_guard<std::mutex> lock(lock_);
    std::string all;
    for (const auto& entry : lines_) all += entry.text + "\n";
    return all;
  }

  // Exit code after waiting; STILL_ACTIVE when it did not end in time.
  DWORD WaitExit(DWORD timeoutMs = 10000) {
    if (!process_) return STILL_ACTIVE;
    ::WaitForSingleObject(process_, timeoutMs);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_, &code);
    return code;
  }

  void Kill() {
    if (process_) ::TerminateProcess(process_, 9);
    WaitExit(5000);
  }

  void Close() {
    if (inWrite_) {
      ::CloseHandle(inWrite_);  // the helper ends at the end of its input
      inWrite_ = nullptr;
    }
    if (process_) {
      if (WaitExit(5000) == STILL_ACTIVE) ::TerminateProcess(process_, 9);
      ::WaitForSingleObject(process_, 5000);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (outRead_) ::CloseHandle(outRead_);
    if (process_) ::CloseHandle(process_);
    outRead_ = nullptr;
    process_ = nullptr;
  }

 private:
  struct Line {
    std::string text;
    bool taken = false;
  };

  void ReadLines() {
    // Polls instead of blocking: a service process of the system may inherit the pipe and
    // keep it open after the helper ended.
    std::string current;
    char buffer[512];
    for (;;) {
      DWORD available = 0;
      if (!::PeekNamedPipe(outRead_, nullptr, 0, nullptr, &available, nullptr)) break;
      if (available == 0) {
        if (stop_ || (process_ && ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0)) {
          if (!::PeekNamedPipe(outRead_, nullptr, 0, nullptr, &available, nullptr) ||
              available == 0)
            break;
        } else {
          ::Sleep(2);
          continue;
        }
      }
      DWORD read = 0;
      if (!::ReadFile(outRead_, buffer, sizeof(buffer), &read, nullptr) || read == 0) break;
      std::lock_guard<std::mutex> lock(lock_);
      for (DWORD i = 0; i < read; ++i) {
        if (buffer[i] == '\n') {
          lines_.push_back(Line{current});
          current.clear();
        } else if (buffer[i] != '\r') {
          current.push_back(buffer[i]);
        }
      }
      changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(lock_);
    ended_ = true;
    changed_.notify_all();
  }

  HANDLE inWrite_ = nullptr;
  HANDLE outRead_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  bool ended_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace cadrelle::testing

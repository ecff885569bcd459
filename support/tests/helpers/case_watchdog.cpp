// Linked into every test program: a case that runs far longer than any case should (a wait
// without deadline, a modal loop nobody ends, a child that never answers) ends the program with
// the case named and the desktop's windows listed, instead of leaving ctest to kill it silently
// at its program timeout with the whole output lost.
//
// CADRELLE_CASE_TIMEOUT (seconds, default 300) sets the limit; 0 turns the watchdog off (for a
// debugger session).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::seconds CaseLimit() {
  const char* text = std::getenv("CADRELLE_CASE_TIMEOUT");
  if (!text || !*text) return std::chrono::seconds(300);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0) return std::chrono::seconds(300);
  return std::chrono::seconds(value);
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
  if (!::IsWindowVisible(window)) return TRUE;
  wchar_t cls[128] = {};
  wchar_t caption[128] = {};
  ::GetClassNameW(window, cls, 128);
  ::GetWindowTextW(window, caption, 128);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  RECT r{};
  ::GetWindowRect(window, &r);
  std::fprintf(stdout, "  window %p class \"%ls\" caption \"%ls\" process %lu at %ld,%ld-%ld,%ld\n",
               static_cast<void*>(window), cls, caption, pid, r.left, r.top, r.right, r.bottom);
  return TRUE;
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseWatchdog(std::chrono::seconds limit) : limit_(limit) {}

  void OnTestProgramStart(const ::testing::UnitTest&) override {
    watcher_ = std::thread([this] { Watch(); });
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = std::string(info.test_suite_name()) + "." + info.name();
    started_ = Clock::now();
    running_ = true;
    changed_.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ending_) {
      if (!running_) {
        changed_.wait(lock, [this] { return ending_ || running_; });
        continue;
      }
      const Clock::time_point deadline = started_ + limit_;
      const std::string name = name_;
      if (changed_.wait_until(lock, deadline, [&] { return ending_ || !running_ || name_ != name; })) continue;
      // The same case is still running at its deadline.
      std::fflush(stdout);
      std::fprintf(stdout, "\n[  HUNG    ] %s (still running after %lld s; the program ends here)\n", name.c_str(),
                   static_cast<long long>(limit_.count()));
      std::fprintf(stdout, "Visible top-level windows of the desktop:\n");
      ::EnumWindows(ListWindow, 0);
      std::fflush(stdout);
      std::fflush(stderr);
      ::TerminateProcess(::GetCurrentProcess(), 3);
    }
  }

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread watcher_;
  std::string name_;
  Clock::time_point started_{};
  bool running_ = false;
  bool ending_ = false;
};

// Appended before main runs: GoogleTest keeps listeners added before InitGoogleTest.
const bool g_installed = [] {
  const std::chrono::seconds limit = CaseLimit();
  if (limit.count() > 0) ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(limit));
  return true;
}();

}  // namespace

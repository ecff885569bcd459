#pragma once
// Benchmarks of what the hook library costs inside another program: a stand-in center that
// publishes rules, and target programs (detecttarget.exe) brought under one hook library at a
// time, whose own work (messages sent to a window, moves of a window) they time themselves.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

namespace cadrelle::bench {

#if CADRELLE_BITS == 64
inline constexpr wchar_t kHookLibrary[] = L"kzremb64.dll";
#else
inline constexpr wchar_t kHookLibrary[] = L"kzremb.dll";
#endif

// The hook library a benchmark measures: the build's own, or the file of the program folder
// that CADRELLE_BENCH_LIBRARY names (a build of another commit, for figures before and after a
// change).
inline std::wstring MeasuredLibrary() {
  wchar_t name[MAX_PATH] = L"";
  const DWORD n = ::GetEnvironmentVariableW(L"CADRELLE_BENCH_LIBRARY", name, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(name) : std::wstring(kHookLibrary);
}

// A hook library of the program folder with its two exports.
struct HookDll {
  win::Module module;
  using Export = LONG(WINAPI*)();
  Export install = nullptr, uninstall = nullptr;
  std::wstring path;

  explicit HookDll(const std::wstring& name) : path(testing::ProgramFolder() + name) {
    module.reset(::LoadLibraryW(path.c_str()));
    if (!module) return;
    // A loaded hook library may keep threads that would unload it at some later moment.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, path.c_str(), &pinned);
    install = reinterpret_cast<Export>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "InstallMainHooks")));
    uninstall = reinterpret_cast<Export>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "UninstallMainHooks")));
  }
  bool Usable() const { return install && uninstall; }
};

// Its global hooks for a scope.
class GlobalHooks {
 public:
  explicit GlobalHooks(HookDll& dll) : dll_(dll), on_(dll.install && dll.install() == -1) {}
  ~GlobalHooks() {
    if (on_) dll_.uninstall();
  }
  GlobalHooks(const GlobalHooks&) = delete;
  GlobalHooks& operator=(const GlobalHooks&) = delete;
  bool On() const { return on_; }

 private:
  HookDll& dll_;
  bool on_;
};

// The stand-in center with rules published.
class BenchCenter {
 public:
  bool Start() {
    return process_.Start(testing::ProgramFolder() + L"messenger_test_host.exe") && process_.WaitFor("ready ") &&
           process_.Ask("accept", "accepting");
  }
  bool Publish(const std::string& bl) {
    const auto line = process_.Ask("publish " + AnsiBytesToHex(bl), "publish", 60000);
    return line && line->rfind("published ", 0) == 0;
  }
  // No rules: programs that start now find nothing to match with.
  bool Withdraw() { return process_.Ask("unpublish", "unpublished").has_value(); }
  // Whether the rule dispatcher of a hooked program reported the window (its first rule event):
  // the proof that the hook library did its work in that program, so that a library that does
  // nothing cannot score as well as the plain program.
  bool Reported(const std::string& window) {
    return process_.WaitFor("ruleevent 1 " + window + " ", 30000).has_value();
  }
  // Says goodbye to the clients and ends.
  void Close() {
    process_.Ask("close", "closed");
    process_.WaitExit();
  }

 private:
  testing::ChildProcess process_;
};

// A target program that loaded the library (its global hooks must be installed while it
// starts) and made a hidden window, whose thread went through the message hook.
class HookedProgram {
 public:
  bool Start(const std::wstring& library, const std::string& windowClass, bool shown = false) {
    if (!process_.Start(testing::ProgramFolder() + L"detecttarget.exe", L"\"" + library + L"\"") ||
        !process_.WaitFor("ready ", 30000))
      return false;
    const auto line = process_.Ask("window " + windowClass + " - " + (shown ? "shown" : "hidden"), "window ");
    if (!line) return false;
    window_ = line->substr(7);
    return process_.Ask("fence", "fenced").has_value();
  }
  ~HookedProgram() { process_.Send("exit"); }
  // The hidden window, as the stand-in center's lines write it.
  const std::string& Window() const { return window_; }

  // A new thread of the program making its first (hidden) window of the class and pumping one
  // message: the seconds it took (0 when it did not answer) and the hooks that the hook library
  // installed in that thread meanwhile (-1 when not said).
  struct FirstWindow {
    double seconds = 0;
    int hookInstalls = -1;
  };
  FirstWindow FirstWindowOfThread(const std::string& windowClass) {
    const auto line = process_.Ask("firstwindow " + windowClass, "firstwindow us=", 30000);
    FirstWindow first;
    if (!line) return first;
    first.seconds = std::stod(line->substr(15)) / 1e6;
    const std::size_t installs = line->find(" installs=");
    if (installs != std::string::npos) first.hookInstalls = std::stoi(line->substr(installs + 10));
    return first;
  }
  // The library's own work for a message in its hook procedures, against a pass-on procedure's
  // (detecttarget's "hookwork"), in seconds a message: the posted message through the message
  // hook (at the offset from the library's base) and the sent message through both sent-message
  // hooks (0 when the program has none). All 0 when it did not answer; uncounted names what
  // led past the cut chain instead.
  struct HookWork {
    double posted = 0, postedFloor = 0, sent = 0, sentFloor = 0;
    std::string uncounted;
  };
  HookWork TimeHookWork(long rounds, std::uintptr_t messageHookOffset) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "%llx", static_cast<unsigned long long>(messageHookOffset));
    const auto line = process_.Ask("hookwork " + window_ + " " + std::to_string(rounds) + " " + offset,
                                   "hookwork ", 120000);
    HookWork work;
    if (!line) return work;
    if (const std::size_t at = line->find("uncounted="); at != std::string::npos) {
      work.uncounted = line->substr(at + 10);
      return work;
    }
    // posted=<ps> floor=<ps> sent=<ps> floor=<ps>, in that order
    const std::vector<std::string> words = testing::Split(*line);
    double* const figures[] = {&work.posted, &work.postedFloor, &work.sent, &work.sentFloor};
    for (std::size_t i = 0; i < std::size(figures) && i + 1 < words.size(); ++i) {
      const std::size_t equals = words[i + 1].find('=');
      const double ps = equals == std::string::npos ? 0 : std::atof(words[i + 1].c_str() + equals + 1);
      *figures[i] = ps > 0 ? ps * 1e-12 : 0;
    }
    return work;
  }
  HWND WindowHandle() const { return testing::ParseHandle(window_); }
  DWORD Pid() const { return process_.Pid(); }

  // Work per second: "send" (messages sent to the window), "drag" (moves of the window) or
  // "loop" (messages posted to the window and pumped), n times, timed by the program itself; 0
  // when it did not answer.
  double Rate(const std::string& verb, long n) {
    const std::string answer = verb == "send" ? "sent " : verb == "loop" ? "looped " : "dragged ";
    const auto line = process_.Ask(verb + " " + window_ + " " + std::to_string(n), answer, 120000);
    if (!line) return 0;
    const double us = std::stod(line->substr(answer.size()));
    return us > 0 ? static_cast<double>(n) * 1e6 / us : 0;
  }

 private:
  testing::ChildProcess process_;
  std::string window_;
};

// A rule document whose one rule matches no window of the benchmarks; the default rule is off.
inline std::string UnmatchedRules() {
  using namespace testing::rulexml;
  return Bl(Rule("Elsewhere", Class("CadrelleNoSuchWindow")), kDisabledDefaultRule);
}

}  // namespace cadrelle::bench

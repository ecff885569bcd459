#pragma once
// The center's handler window in a process of its own (center_handler_host), for the tests that
// drive it from outside: the host, the per-user registry it writes below, and what a test
// process binds once before it uses the center's code.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

#include "foundation/messages/declarations.h"
#include "support/os/dwm_bindings.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"

namespace cadrelle::center::handler_tests {

inline void InitProcessOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitWindowsVersionFlags();
    BindSystemFunctions();
    BindDwmFunctions();
    InitDeclarations(ProgramKind::Center);
  });
}

inline std::string UniqueKey(const char* what) {
  static int counter = 0;
  return std::string("Software\\CadrelleTests\\") + what + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
         std::to_string(++counter);
}

// The per-user registry of a host process: everything it writes below HKCU lands below this key.
class HostRegistry {
 public:
  explicit HostRegistry(const char* what) : path_(UniqueKey(what)) {}
  ~HostRegistry() { ::RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
  const std::string& Path() const { return path_; }
  std::optional<DWORD> ReadDword(const std::string& key, const char* name) const {
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, (path_ + "\\" + key).c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS)
      return std::nullopt;
    return value;
  }
  std::optional<std::string> ReadText(const std::string& key, const char* name) const {
    char value[256] = {};
    DWORD size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, (path_ + "\\" + key).c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                       &size) != ERROR_SUCCESS)
      return std::nullopt;
    return std::string(value);
  }
  void WriteText(const std::string& key, const char* name, const std::string& value) const {
    ::RegSetKeyValueA(HKEY_CURRENT_USER, (path_ + "\\" + key).c_str(), name, REG_SZ, value.c_str(),
                      static_cast<DWORD>(value.size() + 1));
  }

 private:
  std::string path_;
};

inline const std::string kCommandCenterKey = "SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
inline const std::string kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A running center_handler_host with its handler window.
class HandlerHost {
 public:
  bool Start(const HostRegistry& registry, const std::wstring& desktop = L"") {
    if (!process_.Start(testing::ProgramFolder() + L"center_handler_host.exe", Utf8ToWide(registry.Path()), desktop))
      return false;
    const std::string ready = process_.WaitFor("ready ", 30000).value_or("");
    if (ready.empty()) return false;
    window_ = testing::ParseHandle(testing::Split(ready)[2]);
    return true;
  }
  HWND Window() const { return window_; }
  testing::ChildProcess& Process() { return process_; }
  std::string Transcript() { return process_.Transcript(); }

  // A command of the host and its answer line.
  std::string Ask(const std::string& command, const std::string& answer) {
    return process_.Ask(command, answer, 30000).value_or("(no answer to " + command + ")");
  }
  // The next thing the dispatcher asked of the application, in order.
  std::string NextCall() { return process_.WaitFor("call ", 30000).value_or("(no call)"); }
  std::optional<std::string> Heard(const std::string& prefix) { return process_.WaitFor("heard " + prefix, 30000); }
  bool LoopEnded() { return process_.WaitFor("loop ended", 30000).has_value(); }

  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    ::PostMessageW(window_, message, wParam, lParam);
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window_, message, wParam, lParam, SMTO_ABORTIFHUNG, 30000, &result);
    return static_cast<LRESULT>(result);
  }

 private:
  testing::ChildProcess process_;
  HWND window_ = nullptr;
};

}  // namespace cadrelle::center::handler_tests

#pragma once
// What the notification-area tests drive, all in the shell desktop: the stand-in center (a
// real messenger server whose "UnhideWindow" receiver reports what reaches it, and which
// publishes rules given as parameter texts), the hooked program extendtarget.exe with the test
// build extendprobe.dll, and Wine's taskbar, whose notification area draws each icon at the
// right end (the first shown rightmost) and hands a click on it to the icon's window.
#include <windows.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/tests/helpers/tool_tips.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook::traytest {

using cadrelle::testing::MouseTo;

using testing::ChildProcess;
using testing::ProgramFolder;

inline std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

struct Rule {
  std::string name;
  std::string windowClass;
  std::string text;  // without the window_rule_name pair
};

class Center {
 public:
  bool Start() {
    return process.Start(ProgramFolder() + L"messenger_test_host.exe", L"", testing::kShellTestDesktopName) &&
           process.WaitFor("ready ") && process.Ask("handler", "handler ") && process.Ask("accept", "accepting") &&
           process.Ask("eventlog 1", "eventlog");
  }
  bool Publish(const std::vector<Rule>& rules) {
    std::string command = "publishraw";
    for (const Rule& rule : rules)
      command += " " + Hex(rule.name) + " " + Hex(rule.windowClass) + " " +
                 Hex("\\window_rule_name=" + Hex(rule.name) + rule.text);
    const auto line = process.Ask(command, "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  void SendTo(DWORD pid, const std::string& receiver, int code) {
    process.Ask("sendto " + std::to_string(pid) + " " + receiver + " " + std::to_string(code) + " -", "sendto-sent");
  }
  // Waits until the window's extender has attached (its event-log line).
  bool Attached(HWND window) {
    const std::string handle = testing::LogHandle(window);
    for (;;) {
      const auto line = process.WaitFor("notify EventLogger 75 ", 20000);
      if (!line) return false;
      if (line->find(";" + handle + ";TWindowExtender;AttachWindow;") != std::string::npos) return true;
    }
  }
  // The next notice of the UnhideWindow receiver, without "unhide ".
  std::string NextUnhide(DWORD timeoutMs = 10000) {
    const auto line = process.WaitFor("unhide ", timeoutMs);
    return line ? line->substr(7) : "none";
  }

  ChildProcess process;
};

// The target program, optionally as a copy under another name (the library decides host
// switches by the name) that Wine runs as the Windows version given ("win7", "win10").
class Target {
 public:
  ~Target() {
    process.Send("exit");
    process.WaitExit();
    if (!copy_.empty()) {
      ::DeleteFileW(copy_.c_str());
      ::RemoveDirectoryW(folder_.c_str());
    }
    if (!versionKey_.empty()) ::RegDeleteTreeW(HKEY_CURRENT_USER, versionKey_.c_str());
  }
  bool Start(const wchar_t* runAs = nullptr, const wchar_t* windowsVersion = nullptr) {
    std::wstring exe = ProgramFolder() + L"extendtarget.exe";
    if (runAs) {
      wchar_t temp[MAX_PATH];
      ::GetTempPathW(MAX_PATH, temp);
      folder_ = std::wstring(temp) + L"cadrelle-target-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
      ::CreateDirectoryW(folder_.c_str(), nullptr);
      copy_ = folder_ + runAs;
      if (!::CopyFileW(exe.c_str(), copy_.c_str(), FALSE)) return false;
      exe = copy_;
      if (windowsVersion) {
        versionKey_ = std::wstring(L"Software\\Wine\\AppDefaults\\") + runAs;
        const DWORD bytes = static_cast<DWORD>((std::wcslen(windowsVersion) + 1) * sizeof(wchar_t));
        if (::RegSetKeyValueW(HKEY_CURRENT_USER, versionKey_.c_str(), L"Version", REG_SZ, windowsVersion, bytes) !=
            ERROR_SUCCESS)
          return false;
      }
    }
    if (!process.Start(exe, L"\"" + ProgramFolder() + L"extendprobe.dll\"", testing::kShellTestDesktopName))
      return false;
    return process.WaitFor("ready ") && process.WaitFor("probe command 33", 20000);
  }
  DWORD Pid() const { return process.Pid(); }
  HWND Window(const std::string& windowClass, const std::string& caption, const std::string& options = "") {
    const auto line = process.Ask("window " + windowClass + " " + Hex(caption) + (options.empty() ? "" : " " + options),
                                  "window ");
    return line ? testing::ParseHandle(line->substr(7)) : nullptr;
  }
  // The window's system menu ("sysmenu" of extendtarget).
  std::string SystemMenu(HWND window) { return Do("sysmenu", window, "sysmenu ").substr(8); }
  std::string Do(const std::string& command, HWND window, const std::string& answer, const std::string& extra = "") {
    return process.Ask(command + " " + testing::HexHandle(window) + extra, answer).value_or("no answer");
  }
  std::string State(HWND window) { return Do("state", window, "state "); }
  // Closes the open menu of the program's main thread with close() (keys sent to it) and waits
  // until its menu loop has ended. A command sent before that would be lost in the loop.
  bool CloseMenu(const std::function<void()>& close) {
    while (process.WaitFor("menuclosed", 0)) {
    }  // the ends of earlier menus
    close();
    return process.WaitFor("menuclosed", 15000).has_value();
  }
  // The probe lines reported so far and not yet taken, in order.
  std::vector<std::string> ProbeLines() {
    std::vector<std::string> lines;
    while (const auto line = process.WaitFor("probe ", 0)) lines.push_back(line->substr(6));
    return lines;
  }

  ChildProcess process;

 private:
  std::wstring folder_, copy_, versionKey_;
};

// Waits for the condition, asking again every few milliseconds: only the shell's own timing
// (drawing, tool tips) can make it true.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(20);
  }
}

// Wine's taskbar and the icons in its notification area.
class Taskbar {
 public:
  static constexpr int kIconCell = 20;  // a small icon with its border

  bool Find() {
    return Eventually([this] { return (window_ = ::FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; });
  }
  // A click on the icon shown at the position (0 the rightmost): the button's press and
  // release, or its double click.
  void Click(int position, UINT button = WM_LBUTTONDOWN) const {
    const LPARAM point = PointOf(position);
    if (button == WM_LBUTTONDBLCLK) {
      ::PostMessageW(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
      ::PostMessageW(window_, WM_LBUTTONUP, 0, point);
      return;
    }
    ::PostMessageW(window_, button, button == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, point);
    ::PostMessageW(window_, button + 1, 0, point);
  }
  // Screen pixels of the colour (0xRRGGBB) in the notification area.
  int Pixels(DWORD colour) const;
  POINT IconCentre(int position) const {
    RECT client{};
    ::GetClientRect(window_, &client);
    POINT point{client.right - kIconCell / 2 - kIconCell * position, client.bottom / 2};
    ::ClientToScreen(window_, &point);
    return point;
  }
  HWND Window() const { return window_; }
  // The taskbar's buttons: Wine's taskbar keeps a shown child button per window it lists.
  std::vector<HWND> Buttons() const;
  // The button that lists the window (Wine's taskbar gives a button the window's handle as its
  // control id); null while it lists none.
  HWND ButtonOf(HWND window) const;

 private:
  LPARAM PointOf(int position) const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return MAKELPARAM(client.right - kIconCell / 2 - kIconCell * position, client.bottom / 2);
  }
  HWND window_ = nullptr;
};

// The taskbar's buttons once it has taken in every window the program showed so far: a fence
// window of the program gets its button after the windows shown before it. The buttons once
// the fence's own button came and went; none when it did not.
std::vector<HWND> SettledTaskbarButtons(const Taskbar& taskbar, Target& program);

using testing::ToolTipShown;
using testing::VisibleToolTips;

}  // namespace cadrelle::hook::traytest

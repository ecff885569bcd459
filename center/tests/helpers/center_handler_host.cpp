// Plays the center for the tests of its handler window: an application object whose handler
// window (the center's class and title) runs the real dispatcher, with an application side
// that the test sets and that reports what the dispatcher asks of it. Driven line by line.
//   center_handler_host.exe [KEY]   KEY: per-user registry of this process goes below
//                                   HKCU\KEY (so the test reads what it wrote)
//   set NAME 0|1                    attached, running, busy, accepting, trayicon, doubleclick,
//                                   setup (the answer of the pending setup)
//   pending VERSION|-               a newer version ready to install
//   intervals MS                    every timer of the dispatcher at MS
//   refuse N                        the shell refuses the next N icon calls
//   show / hide                     -> "shown 0|1"
//   shellhook register|unregister   -> "shellhook <count>"
//   balloontimer                    -> "armed"
//   listener NAME                   a listener named NAME (reports watched messages)
//   raise NAME HEX / answer NAME HEX VALUE   the listener raises / sets the result
//   watch HEX...                    the messages listeners report
//   logfolder PATH                  event lines go to PATH\CenterEvents.log
//   send HEX:WPARAM...              sends the messages to the window in one go (no timer can
//                                   come between them)
// Reports what the dispatcher asks of the application, in order: "call close", "call suspend",
// "call resume", "call open <context> <value> <parameter>", "call busy <0|1>", "call setup",
// and what the process's monitor model went through, "call rebuild" and "call refresh"; and "refused <message>" (the shell refused), "heard NAME
// <hex message> <wParam> <lParam> <result>", "loop ended".
#include <windows.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "center/core/center_handler.h"
#include "center/core/center_tray_icon.h"
#include "center/core/ui_application.h"
#include "foundation/app/app_routines.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/messages/declarations.h"
#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/command_loop.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {


std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

std::set<UINT> g_watched;

class TestListener : public TBOMObject, public virtual ICCWindowMessageListener {
 public:
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (!g_watched.count(message)) return;
    if (const auto it = answers.find(message); it != answers.end()) result = it->second;
    Emit("heard " + GetName() + " " + Hex(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam) +
         " " + std::to_string(result));
    if (raises.count(message)) throw std::runtime_error("listener " + GetName() + " failed");
  }
  std::set<UINT> raises;
  std::map<UINT, LRESULT> answers;
};

int g_refusals = 0;

BOOL WINAPI RefusingShell(DWORD message, NOTIFYICONDATAW* data) {
  if (g_refusals > 0) {
    --g_refusals;
    Emit("refused " + std::to_string(message));
    return FALSE;
  }
  return ::Shell_NotifyIconW(message, data);
}

class THandlerHostApp : public TUIApplication, public virtual ICCMenuOwner, public CenterHandlerHost {
 public:
  CenterHandler handler{*this};
  std::map<std::string, bool> flags{{"attached", true}, {"running", true},   {"busy", false}, {"accepting", true},
                                    {"trayicon", true}, {"doubleclick", false}, {"setup", false}, {"started", true}};
  std::wstring pending;

  bool IsAttached() override { return flags["attached"]; }
  bool IsRunning() override { return flags["running"]; }
  bool IsStarted() override { return flags["started"]; }
  RefPtr<ICCMenuManager> GetMenuManager() override { return nullptr; }
  ICCMenuOwner* CenterMenuOwner() override { return this; }
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    return handler.BuildMenu(kind, extra, manager, parent);
  }
  void ExecuteCommand(int kind, int extra, int command) override { handler.ExecuteCommand(kind, extra, command); }
  bool IsBusy() override {
    Emit(std::string("call busy ") + (flags["busy"] ? "1" : "0"));
    return flags["busy"];
  }
  bool IsMessengerAccepting() override { return flags["accepting"]; }
  bool TrayIconEnabled() override { return flags["trayicon"]; }
  bool OpenOnDoubleClick() override { return flags["doubleclick"]; }
  DWORD_PTR ShellAffinityMask() override { return 0; }
  void Close() override {
    Emit("call close");
    ::PostMessageW(HandlerWindow(), WM_CLOSE, 0, 0);
  }
  void Suspend() override { Emit("call suspend"); }
  void Resume() override { Emit("call resume"); }
  void OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) override {
    Emit("call open " + std::to_string(context) + " " + (value.empty() ? "-" : value) + " " +
         WideToUtf8(parameter));
  }
  void ShowHelp(const std::wstring& topic) override {
    Emit("call help " + (topic.empty() ? std::string("-") : WideToUtf8(topic)));
  }
  std::wstring PendingNewVersion() override { return pending; }
  bool StartPendingSetup() override {
    Emit("call setup");
    return flags["setup"];
  }

 protected:
  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override {
    handler.HandleMessage(window, message);
  }
  std::string GetHandlerWindowClassName() override { return WideToUtf8(kCenterHandlerClassName); }
  std::string GetHandlerWindowTitle() override { return "Cadrelle"; }
};

// Tells what the process's monitor model went through.
class MonitorWatcher : public RefCounted<IMMCenterSubscriber> {
 public:
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override {
    Emit(reason == mmcutAllInfo ? "call rebuild" : "call refresh");
  }
};

UINT ParseHex(const std::string& text) { return static_cast<UINT>(std::stoul(text, nullptr, 16)); }

struct Host {
  RefPtr<THandlerHostApp> app = TAbstractObject::Create<THandlerHostApp>();
  std::map<std::string, RefPtr<TestListener>> listeners;

  void Run(const std::string& line) {
    const auto words = testing::Split(line);
    if (words.empty()) return;
    const std::string& verb = words[0];
    CenterHandler& handler = app->handler;
    if (verb == "set" && words.size() == 3) {
      app->flags[words[1]] = words[2] == "1";
      Emit("set");
    } else if (verb == "pending" && words.size() == 2) {
      app->pending = Utf8ToWide(testing::Word(words, 1));
      Emit("pending");
    } else if (verb == "intervals" && words.size() == 2) {
      const UINT ms = static_cast<UINT>(std::stoul(words[1]));
      handler.SetTimerIntervals(HandlerTimerIntervals{ms, ms, ms, ms, ms, ms, ms});
      Emit("intervals");
    } else if (verb == "refuse" && words.size() == 2) {
      g_refusals = std::stoi(words[1]);
      Emit("refuse");
    } else if (verb == "show") {
      handler.ShowTrayIcon();
      Emit(std::string("shown ") + (handler.IsTrayIconShown() ? "1" : "0"));
    } else if (verb == "hide") {
      handler.HideTrayIcon();
      Emit(std::string("shown ") + (handler.IsTrayIconShown() ? "1" : "0"));
    } else if (verb == "shellhook" && words.size() == 2) {
      if (words[1] == "register")
        handler.RegisterShellHook();
      else
        handler.UnregisterShellHook();
      Emit("shellhook " + std::to_string(handler.ShellHookCount()));
    } else if (verb == "balloontimer") {
      handler.StartNewVersionBalloonTimer();
      Emit("armed");
    } else if (verb == "listener" && words.size() == 2) {
      RefPtr<TestListener> listener = TAbstractObject::Create<TestListener>();
      listener->SetName(words[1]);
      listeners[words[1]] = listener;
      handler.Listeners().Add(listener);
      Emit("listener");
    } else if (verb == "raise" && words.size() == 3) {
      listeners.at(words[1])->raises.insert(ParseHex(words[2]));
      Emit("raise");
    } else if (verb == "answer" && words.size() == 4) {
      listeners.at(words[1])->answers[ParseHex(words[2])] = std::stoll(words[3]);
      Emit("answer");
    } else if (verb == "watch") {
      g_watched.clear();
      for (size_t i = 1; i < words.size(); ++i) g_watched.insert(ParseHex(words[i]));
      Emit("watch");
    } else if (verb == "send") {
      for (size_t i = 1; i < words.size(); ++i) {
        const size_t colon = words[i].find(':');
        const WPARAM wParam = colon == std::string::npos ? 0 : std::stoull(words[i].substr(colon + 1));
        ::SendMessageW(app->HandlerWindow(), ParseHex(words[i].substr(0, colon)), wParam, 0);
      }
      Emit("sent");
    } else if (verb == "logfolder" && words.size() == 2) {
      SetConfigFolder(Utf8ToWide(words[1]));
      Emit("logfolder");
    } else {
      Emit("unknown " + line);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    // Everything this process keeps per user goes below the test's key.
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, argv[1], 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      ::RegOverridePredefKey(HKEY_CURRENT_USER, key);
      ::RegCloseKey(key);
    }
  }
  InitWindowsVersionFlags();
  BindSystemFunctions();
  BindDwmFunctions();
  InitDeclarations(ProgramKind::Center);
  SetCurrentProgram(ProgramKind::Center);
  CreateCenterRunningEvent();
  CreateLanguageManager();
  SetLanguageMacro(L"appname", L"Cadrelle");
  SetShellNotifyIconForTests(&RefusingShell);
  CreateMultiMonitorCenter();
  const RefPtr<IMMCenterSubscriber> monitorWatcher = MakeRef<MonitorWatcher>();
  SubscribeMonitorCenter(monitorWatcher);

  Host host;
  if (!host.app->CreateHandlerWindow()) {
    Emit("error no window");
    return 1;
  }
  host.app->handler.Attach(host.app->HandlerWindow());

  testing::RunCommandLoop(
      "ready " + std::to_string(::GetCurrentProcessId()) + " " + testing::HexHandle(host.app->HandlerWindow()),
      [&](const std::string& line) { host.Run(line); });
  Emit("loop ended");
  host.app->handler.Detach();
  host.app->DestroyHandlerWindow();
  UnsubscribeMonitorCenter(monitorWatcher.get());
  ReleaseMultiMonitorCenter();
  DestroyLanguageManager();
  return 0;
}

// The center's handler window: found by other processes, its private messages, commands,
// timers, system notices, listeners and the notification-area icon with its balloons. Most
// cases drive a host process (center_handler_host) through the window itself; the cases that
// stand in for a system function run in this process.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "center/core/center_balloons.h"
#include "center/core/center_handler.h"
#include "center/core/center_shell_api.h"
#include "center/core/center_tray_icon.h"
#include "center/core/handler_window_ids.h"
#include "center/core/shell_hook.h"
#include "center/core/ui_application.h"
#include "foundation/app/app_routines.h"
#include "foundation/messages/declarations.h"
#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "center/tests/handler_host.h"

namespace cadrelle::center {
namespace {

using namespace std::chrono_literals;
using namespace handler_tests;

constexpr char kCenterClass[] = "Tarnwell_ControlCenterHandlerWindow";
const std::string kOpenMain = "call open 134217733 - \\MainWindowName=main_wnd";
const std::string kOpenQuickSetup =
    "call open 134217733 - \\MainWindowName=quick_setup_wizard_window\\MainWindowUIElementName=/";

class CenterHandlerWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitProcessOnce(); }
};

TEST_F(CenterHandlerWindow, OtherProcessesFindItAndDriveItsPrivateMessagesAndCommands) {
  HostRegistry registry("handler");
  HandlerHost host;
  ASSERT_TRUE(host.Start(registry)) << host.Transcript();
  EXPECT_EQ(::FindWindowA(kCenterClass, "Cadrelle"), host.Window());

  // The running event another process tests.
  host.Send(kSetRunningEventMessage, 0, 1);
  EXPECT_TRUE(IsCenterRunning());
  host.Send(kSetRunningEventMessage, 0, 0);
  EXPECT_FALSE(IsCenterRunning());

  // Commands and the icon's clicks. Each is followed by a command with a known answer, so that
  // one that asks for nothing shows as that answer coming next.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool running;
    bool doubleClick;
    std::string expected;  // empty: nothing asked
  };
  const Case cases[] = {
      {"configure", WM_COMMAND, kCommandConfigure, 0, true, false, kOpenMain},
      {"quick setup", WM_COMMAND, kCommandQuickSetup, 0, true, false, kOpenQuickSetup},
      {"suspend while running", WM_COMMAND, kCommandSuspendResume, 0, true, false, "call suspend"},
      {"resume while suspended", WM_COMMAND, kCommandSuspendResume, 0, false, false, "call resume"},
      {"notification code in the high word", WM_COMMAND, MAKEWPARAM(kCommandClose, 1), 0, true, false, ""},
      {"notification code on configure", WM_COMMAND, MAKEWPARAM(kCommandConfigure, 1), 0, true, false, ""},
      {"help", WM_COMMAND, kCommandHelp, 0, true, false, "call help -"},
      {"how to hide the icon", WM_COMMAND, kCommandHelpHideTrayIcon, 0, true, false,
       "call help userinterface/opt_general.htm#showtrayicon"},
      {"how to uninstall", WM_COMMAND, kCommandHelpUninstall, 0, true, false, "call help howto/uninstall.htm"},
      {"click", kTrayIconMessage, kCenterTrayIconId, WM_LBUTTONUP, true, false, kOpenMain},
      {"double click without the setting", kTrayIconMessage, kCenterTrayIconId, WM_LBUTTONDBLCLK, true, false, ""},
      {"click with the double-click setting", kTrayIconMessage, kCenterTrayIconId, WM_LBUTTONUP, true, true, ""},
      {"double click with the setting", kTrayIconMessage, kCenterTrayIconId, WM_LBUTTONDBLCLK, true, true, kOpenMain},
      {"another icon", kTrayIconMessage, 1, WM_LBUTTONUP, true, false, ""},
      {"right click without a menu manager", kTrayIconMessage, kCenterTrayIconId, WM_RBUTTONUP, true, false, ""},
      {"service message other than close", GetSuiteNames().serviceMessage, 63, 0, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Ask(std::string("set running ") + (c.running ? "1" : "0"), "set");
    host.Ask(std::string("set doubleclick ") + (c.doubleClick ? "1" : "0"), "set");
    host.Post(c.message, c.wParam, c.lParam);
    host.Post(WM_COMMAND, kCommandQuickSetup);
    if (!c.expected.empty()) {
      EXPECT_EQ(host.NextCall(), c.expected);
    }
    EXPECT_EQ(host.NextCall(), kOpenQuickSetup);
  }

  // The service message 64 closes the center: the application closes, its WM_CLOSE destroys
  // the window, and WM_DESTROY ends the message loop.
  host.Post(GetSuiteNames().serviceMessage, 64);
  EXPECT_EQ(host.NextCall(), "call close");
  EXPECT_TRUE(host.LoopEnded()) << host.Transcript();
  EXPECT_FALSE(::IsWindow(host.Window()));
}

TEST_F(CenterHandlerWindow, EndOfLogonIsAnsweredAndEveryListenerButDestroyHearsTheMessages) {
  HostRegistry registry("listeners");
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cadrelle-handler-log-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  HandlerHost host;
  ASSERT_TRUE(host.Start(registry)) << host.Transcript();
  host.Ask("logfolder " + WideToUtf8(folder.wstring()) + "\\", "logfolder");
  constexpr UINT kPrivate = WM_APP + 0x500;
  host.Ask("watch 0011 0016 0010 0002 8500", "watch");
  host.Ask("listener first", "listener");
  host.Ask("listener second", "listener");
  host.Ask("raise first 8500", "raise");
  host.Ask("answer second 8500 7", "answer");

  EXPECT_EQ(host.Send(WM_QUERYENDSESSION), 1);
  EXPECT_EQ(host.Heard("first 0011").value_or(""), "heard first 0011 0 0 1");
  EXPECT_EQ(host.Heard("second 0011").value_or(""), "heard second 0011 0 0 1");
  EXPECT_EQ(host.Send(WM_ENDSESSION, TRUE), 0);
  EXPECT_TRUE(host.Heard("second 0016 1 0 0"));

  // The first listener raises: logged, and the second one still runs and sets the answer.
  EXPECT_EQ(host.Send(kPrivate), 7);
  EXPECT_TRUE(host.Heard("first 8500 0 0 0"));
  EXPECT_TRUE(host.Heard("second 8500 0 0 7"));
  std::ifstream log(folder / "CenterEvents.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find(";ControlCenter;TCCApp;Exception;listener first failed;NotifyWindowMessageListeners;"
                            "$8500;first"),
            std::string::npos)
      << text.str();

  // Closing: the listeners hear WM_CLOSE, never WM_DESTROY, and the loop ends.
  host.Post(WM_CLOSE);
  EXPECT_TRUE(host.Heard("second 0010"));
  EXPECT_TRUE(host.LoopEnded()) << host.Transcript();
  EXPECT_EQ(host.Process().Count("heard first 0002"), 0) << host.Transcript();
  EXPECT_EQ(host.Process().Count("heard second 0002"), 0) << host.Transcript();
  log.close();
  std::filesystem::remove_all(folder);
}

TEST_F(CenterHandlerWindow, DisplayAndWorkAreaChangesReachTheMonitorModelOnceAfterTheirDelay) {
  HostRegistry registry("monitors");
  HandlerHost host;
  ASSERT_TRUE(host.Start(registry)) << host.Transcript();
  host.Ask("intervals 200", "intervals");
  auto& process = host.Process();

  // Three display changes in a row: one rebuild.
  host.Ask("send 007e:32 007e:32 007e:32", "sent");
  EXPECT_EQ(host.NextCall(), "call busy 0");
  EXPECT_EQ(host.NextCall(), "call rebuild");
  // A work-area change armed later with the same delay comes after anything still pending.
  host.Ask("send 001a:47", "sent");
  EXPECT_EQ(host.NextCall(), "call busy 0");
  EXPECT_EQ(host.NextCall(), "call refresh");
  EXPECT_EQ(process.Count("call rebuild"), 1);

  // A display change includes the work-area change that came just before it; other setting
  // changes do not touch the model.
  host.Ask("send 001a:47 001a:20 007e:32", "sent");
  EXPECT_EQ(host.NextCall(), "call busy 0");
  EXPECT_EQ(host.NextCall(), "call rebuild");
  host.Ask("send 001a:47", "sent");
  EXPECT_EQ(host.NextCall(), "call busy 0");
  EXPECT_EQ(host.NextCall(), "call refresh");
  EXPECT_EQ(process.Count("call refresh"), 2);

  // While a reload runs (busy), the change waits and is asked again every delay.
  host.Ask("set busy 1", "set");
  host.Ask("send 007e:32", "sent");
  EXPECT_EQ(host.NextCall(), "call busy 1");
  EXPECT_EQ(host.NextCall(), "call busy 1");
  host.Ask("set busy 0", "set");
  std::string call = host.NextCall();
  while (call == "call busy 1") call = host.NextCall();
  EXPECT_EQ(call, "call busy 0");
  EXPECT_EQ(host.NextCall(), "call rebuild");
  EXPECT_EQ(process.Count("call rebuild"), 3);
  EXPECT_EQ(process.Count("call refresh"), 2);
}

TEST_F(CenterHandlerWindow, AnIconTheShellRefusesIsAddedAgainEverySecondUntilItTakesIt) {
  HostRegistry registry("retry");
  HandlerHost host;
  ASSERT_TRUE(host.Start(registry)) << host.Transcript();
  host.Ask("intervals 50", "intervals");
  host.Ask("watch 83ea", "watch");
  host.Ask("listener watcher", "listener");
  // No taskbar yet: three attempts (each an add and a modify) are refused.
  host.Ask("refuse 6", "refuse");
  EXPECT_EQ(host.Ask("show", "shown "), "shown 0");
  for (int attempt = 2; attempt <= 4; ++attempt) EXPECT_TRUE(host.Heard("watcher 83ea")) << attempt;
  EXPECT_EQ(host.Process().Count("refused 0"), 3);
  EXPECT_EQ(host.Process().Count("refused 1"), 3);
  EXPECT_EQ(host.Ask("show", "shown "), "shown 1");

  // The shell holds it now: asked about it from here, it knows it.
  NOTIFYICONDATAW probe{};
  probe.cbSize = kTrayIconDataSize;
  probe.hWnd = host.Window();
  probe.uID = kCenterTrayIconId;
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &probe));
  EXPECT_EQ(host.Ask("hide", "shown "), "shown 0");
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &probe));
}

TEST_F(CenterHandlerWindow, AClickOnTheNewVersionBalloonStartsThePendingSetupUnlessTheIconWasRightPressed) {
  struct Case {
    const char* name;
    bool rightPressFirst;
    bool setupStarts;
    bool setupAsked;
  };
  const Case cases[] = {
      {"plain click", false, true, true},
      {"after a right press on the icon", true, true, false},
      {"setup that does not start", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostRegistry registry("balloon");
    registry.WriteText(kRunOnceKey, "Cadrelle Update", "\"C:\\setup.exe\"");
    HandlerHost host;
    ASSERT_TRUE(host.Start(registry)) << host.Transcript();
    host.Ask("intervals 50", "intervals");
    host.Ask("pending 9.1.0", "pending");
    host.Ask(std::string("set setup ") + (c.setupStarts ? "1" : "0"), "set");
    host.Ask("watch 0113 83e9", "watch");
    host.Ask("listener watcher", "listener");
    // The icon is added with a pending version: the new-version balloon follows by timer 21.
    EXPECT_EQ(host.Ask("show", "shown "), "shown 1");
    EXPECT_TRUE(host.Heard("watcher 0113 21 "));
    if (c.rightPressFirst) host.Post(kTrayIconMessage, kCenterTrayIconId, WM_RBUTTONDOWN);
    host.Post(kTrayIconMessage, kCenterTrayIconId, NIN_BALLOONUSERCLICK);
    // The click comes back through timer 201 as the balloon-clicked event.
    EXPECT_TRUE(host.Heard("watcher 83e9 0 " + std::to_string(kBalloonClickedEvent)));
    EXPECT_EQ(host.Process().Count("call setup"), c.setupAsked ? 1 : 0) << host.Transcript();
    const bool closes = c.setupAsked && c.setupStarts;
    if (closes) {
      EXPECT_EQ(host.NextCall(), "call setup");
      EXPECT_EQ(host.NextCall(), "call close");
      EXPECT_TRUE(host.LoopEnded());
    } else {
      host.Post(WM_COMMAND, kCommandConfigure);
      std::string call = host.NextCall();
      if (call == "call setup") call = host.NextCall();
      EXPECT_EQ(call, kOpenMain);
    }
    EXPECT_EQ(registry.ReadText(kRunOnceKey, "Cadrelle Update").has_value(), !closes);
  }
}

// --- Cases that stand in for system functions, in this process ---

class TInProcessApp : public TUIApplication, public virtual ICCMenuOwner, public CenterHandlerHost {
 public:
  CenterHandler handler{*this};
  std::vector<std::string> calls;
  int intervalDays = 30;
  bool running = true;
  bool started = true;
  RefPtr<ICCMenuManager> menuManager;

  bool IsAttached() override { return true; }
  bool IsRunning() override { return running; }
  bool IsStarted() override { return started; }
  RefPtr<ICCMenuManager> GetMenuManager() override { return menuManager; }
  ICCMenuOwner* CenterMenuOwner() override { return this; }
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    return handler.BuildMenu(kind, extra, manager, parent);
  }
  void ExecuteCommand(int kind, int extra, int command) override { handler.ExecuteCommand(kind, extra, command); }
  bool IsBusy() override { return false; }
  bool IsMessengerAccepting() override { return true; }
  bool TrayIconEnabled() override { return false; }
  bool OpenOnDoubleClick() override { return false; }
  DWORD_PTR ShellAffinityMask() override { return 0; }
  void Close() override { calls.push_back("close"); }
  void Suspend() override {}
  void Resume() override {}
  void OpenConfiguration(int, const std::string&, const std::wstring&) override {}
  int UpdateCheckIntervalDays() override { return intervalDays; }
  void AutomaticUpdateCheck() override { calls.push_back("update check"); }

 protected:
  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override { handler.HandleMessage(window, message); }
  std::string GetHandlerWindowClassName() override { return "CadrelleHandlerTestWindow"; }
  std::string GetHandlerWindowTitle() override { return "Cadrelle handler test"; }
};

class CenterHandlerInProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitProcessOnce(); }
  void SetUp() override {
    app_ = TAbstractObject::Create<TInProcessApp>();
    ASSERT_TRUE(app_->CreateHandlerWindow());
    app_->handler.Attach(app_->HandlerWindow());
  }
  void TearDown() override {
    app_->handler.Detach();
    app_->DestroyHandlerWindow();
    // A window destroyed after the handler let go of it ends no message loop.
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
  HWND Window() const { return app_->HandlerWindow(); }

  RefPtr<TInProcessApp> app_;
};

struct ShellHookCall {
  HWND window;
  DWORD mode;
  bool operator==(const ShellHookCall&) const = default;
};
std::vector<ShellHookCall> g_shellHookCalls;
BOOL WINAPI RecordShellHook(HWND window, DWORD mode) {
  g_shellHookCalls.push_back({window, mode});
  return TRUE;
}

// A window of a class of its own, for the roles of other programs' windows.
class ClassWindow {
 public:
  ClassWindow(const wchar_t* className, const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr));
  }
  HWND get() const { return window_.get(); }

 private:
  win::Window window_;
};

TEST_F(CenterHandlerInProcess, TheShellHookRegistrationIsCountedAndRenewedWithTheTaskbar) {
  ScopedShellHookFunction fake(&RecordShellHook);
  g_shellHookCalls.clear();
  ClassWindow shellCenter(L"Tarnwell_ShellControlCenterHandlerWindow", L"Cadrelle");
  const HWND w = Window(), sc = shellCenter.get();
  std::vector<ShellHookCall> registerAll{{nullptr, 1}, {w, 3}, {sc, 3}};
  if (const HWND taskSwitch = FindTaskSwitchWindow()) registerAll.push_back({taskSwitch, 3});
  const std::vector<ShellHookCall> unregisterAll{{w, 0}, {sc, 0}};

  CenterHandler& handler = app_->handler;
  handler.RegisterShellHook();
  EXPECT_EQ(g_shellHookCalls, registerAll);
  handler.RegisterShellHook();
  handler.UnregisterShellHook();
  EXPECT_EQ(g_shellHookCalls.size(), registerAll.size());
  EXPECT_EQ(handler.ShellHookCount(), 1);

  // A new taskbar: deregistered and registered once, the count kept.
  g_shellHookCalls.clear();
  ::SendMessageW(w, GetSuiteNames().taskbarCreatedMessage, 0, 0);
  std::vector<ShellHookCall> renewed = unregisterAll;
  renewed.insert(renewed.end(), registerAll.begin(), registerAll.end());
  EXPECT_EQ(g_shellHookCalls, renewed);
  EXPECT_EQ(handler.ShellHookCount(), 1);

  // The shell's process ended: the handler and the shell center register again.
  g_shellHookCalls.clear();
  ::SendMessageW(w, kShellHookAgainMessage, 0, 0);
  EXPECT_EQ(g_shellHookCalls, (std::vector<ShellHookCall>{{w, 3}, {sc, 3}}));

  g_shellHookCalls.clear();
  handler.UnregisterShellHook();
  EXPECT_EQ(g_shellHookCalls, unregisterAll);
  handler.UnregisterShellHook();
  EXPECT_EQ(g_shellHookCalls, unregisterAll);
  EXPECT_EQ(handler.ShellHookCount(), 0);

  // Teardown deregisters however often it was registered.
  handler.RegisterShellHook();
  handler.RegisterShellHook();
  g_shellHookCalls.clear();
  handler.ReleaseShellHook();
  EXPECT_EQ(g_shellHookCalls, unregisterAll);
  EXPECT_EQ(handler.ShellHookCount(), 0);
}

TEST_F(CenterHandlerInProcess, TimerOneTwentyEightIsHandedOnToTheShellCenter) {
  // Without a shell center the timer only ends.
  ::SendMessageW(Window(), WM_TIMER, kShellCenterTimer, 0);
  ClassWindow shellCenter(L"Tarnwell_ShellControlCenterHandlerWindow", L"Cadrelle");
  ::SendMessageW(Window(), WM_TIMER, kShellCenterTimer, 0);
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, shellCenter.get(), kShellCenterTimerMessage, kShellCenterTimerMessage, PM_REMOVE));
  EXPECT_FALSE(::PeekMessageW(&msg, shellCenter.get(), kShellCenterTimerMessage, kShellCenterTimerMessage, PM_REMOVE));
}

BOOL g_composition = FALSE;
HRESULT WINAPI FakeCompositionEnabled(BOOL* enabled) {
  *enabled = g_composition;
  return S_OK;
}
HWND g_hungWindow = nullptr;
HWND WINAPI FakeHungWindowFromGhost(HWND) { return g_hungWindow; }

TEST_F(CenterHandlerInProcess, TheGhostOfAHungFloatingButtonWindowIsHidden) {
  ScopedShellHookFunction shellHook(&RecordShellHook);
  ScopedDwmFunction composition("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&FakeCompositionEnabled));
  ScopedSystemFunction hungWindow(SysFn::HungWindowFromGhostWindow, reinterpret_cast<FARPROC>(&FakeHungWindowFromGhost));
  app_->handler.RegisterShellHook();
  const UINT shellHookMessage = ::RegisterWindowMessageW(L"SHELLHOOK");
  ClassWindow floating(L"Tarnwell_CB_FloatingWindow", L"");
  ClassWindow other(L"CadrelleOtherTestWindow", L"");
  ClassWindow ghost(L"Ghost", L"");
  ClassWindow notGhost(L"CadrelleNotAGhost", L"");
  ASSERT_NE(ClassNameAtom(L"Tarnwell_CB_FloatingWindow"), 0u);

  struct Case {
    const char* name;
    BOOL composition;
    HWND window;
    HWND hung;
    WPARAM code;
    bool hidden;
  };
  const Case cases[] = {
      {"ghost of the floating window", TRUE, ghost.get(), floating.get(), HSHELL_WINDOWREPLACING, true},
      {"without composition", FALSE, ghost.get(), floating.get(), HSHELL_WINDOWREPLACING, false},
      {"not a ghost", TRUE, notGhost.get(), floating.get(), HSHELL_WINDOWREPLACING, false},
      {"ghost of another window", TRUE, ghost.get(), other.get(), HSHELL_WINDOWREPLACING, false},
      {"ghost without a hung window", TRUE, ghost.get(), nullptr, HSHELL_WINDOWREPLACING, false},
      {"another shell notice", TRUE, ghost.get(), floating.get(), HSHELL_WINDOWCREATED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::ShowWindow(c.window, SW_SHOWNOACTIVATE);
    g_composition = c.composition;
    g_hungWindow = c.hung;
    ::SendMessageW(Window(), shellHookMessage, c.code, reinterpret_cast<LPARAM>(c.window));
    EXPECT_EQ(!::IsWindowVisible(c.window), c.hidden);
  }
  app_->handler.UnregisterShellHook();
}

TEST_F(CenterHandlerInProcess, TheUpdateCheckTimerKeepsItsDueDateAndRunsTheCheckOnlyWhenDue) {
  constexpr std::uint64_t kDay = 86400000;
  // The timer is armed for what is left, at most a day: 30 or 60 days never reach the
  // timer, whose interval would overflow or wrap.
  struct DelayCase {
    std::int64_t left;
    UINT delay;
  };
  const DelayCase delays[] = {
      {60 * static_cast<std::int64_t>(kDay), static_cast<UINT>(kDay)},
      {30 * static_cast<std::int64_t>(kDay), static_cast<UINT>(kDay)},
      {static_cast<std::int64_t>(kDay), static_cast<UINT>(kDay)},
      {5000, 5000},
      {0, USER_TIMER_MINIMUM},
      {-5000, USER_TIMER_MINIMUM},
  };
  const std::uint64_t now = WallClockMilliseconds();
  for (const DelayCase& c : delays) {
    UpdateCheckSchedule schedule;
    schedule.SetDue(now + c.left);
    EXPECT_EQ(schedule.Delay(now, static_cast<UINT>(kDay)), c.delay) << c.left;
  }

  CenterHandler& handler = app_->handler;
  const std::uint64_t due = WallClockMilliseconds() + 30 * kDay;
  handler.ScheduleUpdateCheck(due);
  // Fired before the due date (after a day): armed again, no check.
  ::SendMessageW(Window(), WM_TIMER, kUpdateCheckTimer, 0);
  EXPECT_TRUE(app_->calls.empty());
  EXPECT_EQ(handler.UpdateSchedule().Due(), due);

  // Due: the check runs once and the next one is an interval later.
  handler.ScheduleUpdateCheck(WallClockMilliseconds() - 1000);
  const std::uint64_t before = WallClockMilliseconds();
  ::SendMessageW(Window(), WM_TIMER, kUpdateCheckTimer, 0);
  EXPECT_EQ(app_->calls, std::vector<std::string>{"update check"});
  EXPECT_GE(handler.UpdateSchedule().Due(), before + 30 * kDay);
  EXPECT_LE(handler.UpdateSchedule().Due(), WallClockMilliseconds() + 30 * kDay);

  handler.CancelUpdateCheck();
  ::SendMessageW(Window(), WM_TIMER, kUpdateCheckTimer, 0);
  EXPECT_EQ(app_->calls.size(), 1u);
}

// The menu manager plug-in as the center uses it: items become a real popup menu.
class TTestMenuManager : public RefCounted<ICCMenuManager> {
 public:
  void ShowPopupMenu(int x, int y, ICCMenuOwner* owner, int kind, int extra, HWND ownerWindow,
                     bool adaptIcons) override {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    log.push_back("show " + std::to_string(kind) + " " + std::to_string(extra) + " " +
                  (x == cursor.x && y == cursor.y ? "at the cursor" : "elsewhere") + " " +
                  (ownerWindow == window ? "from the handler" : "from elsewhere") + (owner ? "" : " without owner"));
  }
  TMenuItem* AddItem(TMenuItem* parent, const std::wstring& caption, int command, ICCMenuOwner* owner) override {
    auto item = MakeComponent<TMenuItem>(nullptr);
    item->SetCaption(caption);
    item->SetTag(command);
    TMenuItem* added = parent->Add(std::move(item));
    owners.push_back({added, owner, command});
    return added;
  }
  void SetItemImage(TMenuItem*, HICON) override {}
  void SetItemState(TMenuItem* item, MenuItemState state, bool value) override {
    if (state == MenuItemState::Default) item->SetDefault(value);
    if (state == MenuItemState::Enabled) item->SetEnabled(value);
  }
  void SetItemShortCut(TMenuItem*, const std::wstring&) override {}
  void SetItemHotkeyText(TMenuItem* item, const std::string& name) override { item->SetHint(Utf8ToWide(name)); }
  HMENU BuildMenu(ICCMenuOwner* owner, int kind, bool, int extra) override {
    owners.clear();
    popup = MakeComponent<TPopupMenu>(nullptr);
    if (!owner->BuildMenu(kind, extra, this, popup->Items())) return nullptr;
    kind_ = kind;
    return popup->Handle();
  }
  void ExecuteMenuCommand(int command) override { log.push_back("execute " + std::to_string(command)); }
  void CancelMenu() override {}

  // The built items: caption, owner's command, and the marks that are set.
  std::vector<std::string> Describe() const {
    std::vector<std::string> lines;
    for (int i = 0; i < popup->Items()->Count(); ++i) {
      const TMenuItem* item = popup->Items()->Items(i);
      std::string line = WideToUtf8(item->Caption()) + " " + std::to_string(item->Tag());
      if (!item->Enabled()) line += " disabled";
      if (item->Default()) line += " default";
      if (!item->Hint().empty()) line += " key " + WideToUtf8(item->Hint());
      lines.push_back(line);
    }
    return lines;
  }
  // A click on the item with that caption: back to the owner that made it.
  void Click(const std::wstring& caption) {
    for (const Entry& e : owners)
      if (e.item->Caption() == caption && e.owner) e.owner->ExecuteCommand(kind_, 0, e.command);
  }
  UINT CommandOf(const std::wstring& caption) const {
    for (const Entry& e : owners)
      if (e.item->Caption() == caption) return e.item->Command();
    return 0;
  }

  HWND window = nullptr;
  std::vector<std::string> log;
  ComponentPtr<TPopupMenu> popup;

 private:
  struct Entry {
    TMenuItem* item;
    ICCMenuOwner* owner;
    int command;
  };
  std::vector<Entry> owners;
  int kind_ = 0;
};

// A plug-in that contributes to the menus, or not.
class TTestMenuOwner : public RefCounted<ICCMenuOwner> {
 public:
  explicit TTestMenuOwner(bool contributes) : contributes_(contributes) {}
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    if (!contributes_) return false;
    manager->AddItem(parent, L"Unhide all", 5, this);
    return true;
  }
  void ExecuteCommand(int kind, int extra, int command) override {
    executed.push_back(std::to_string(kind) + " " + std::to_string(command));
  }
  std::vector<std::string> executed;

 private:
  bool contributes_;
};

TEST_F(CenterHandlerInProcess, TheTrayMenuHoldsTheOwnersGroupsAndTheCentersCommands) {
  auto manager = MakeRef<TTestMenuManager>();
  auto silent = MakeRef<TTestMenuOwner>(false);
  auto unhide = MakeRef<TTestMenuOwner>(true);
  CenterHandler& handler = app_->handler;
  handler.AddMenuOwner(silent);
  handler.AddMenuOwner(unhide);

  struct Case {
    const char* name;
    int kind;
    bool running;
    bool started;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"running",
       kTrayMenuKind,
       true,
       true,
       {"Info 0", "- 0", "Unhide all 5", "- 0", "Quick setup... 10021", "Pause 1005 key ToggleCenter", "Exit 1000",
        "Configure... 1002 default key RunConfigurator"}},
      {"suspended before the start ended",
       kTrayMenuKind,
       false,
       false,
       {"Info 0", "- 0", "Unhide all 5", "- 0", "Quick setup... 10021", "Resume 1005 disabled key ToggleCenter",
        "Exit 1000",
        "Configure... 1002 default key RunConfigurator"}},
      {"merged into the shell center's menus", kMergedCenterMenuKind, true, true, {"Unhide all 5", "- 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_->running = c.running;
    app_->started = c.started;
    ASSERT_TRUE(manager->BuildMenu(app_.get(), c.kind, true, 0));
    EXPECT_EQ(manager->Describe(), c.items);
  }

  // Clicks go back to the owner of the item: the center's items become its commands.
  app_->running = true;
  manager->BuildMenu(app_.get(), kTrayMenuKind, true, 0);
  manager->Click(L"Exit");
  manager->Click(L"Unhide all");
  EXPECT_EQ(app_->calls, std::vector<std::string>{"close"});
  EXPECT_EQ(unhide->executed, std::vector<std::string>{"0 5"});

  // An owner that left contributes nothing more.
  handler.RemoveMenuOwner(unhide.get());
  manager->BuildMenu(app_.get(), kMergedCenterMenuKind, false, 0);
  EXPECT_TRUE(manager->Describe().empty());
}

TEST_F(CenterHandlerInProcess, TheCenterMenuIsMergedIntoTheShellCentersMenuWhileRunning) {
  auto manager = MakeRef<TTestMenuManager>();
  manager->window = Window();
  auto unhide = MakeRef<TTestMenuOwner>(true);
  win::Menu target(::CreatePopupMenu());
  ::AppendMenuW(target.get(), MF_STRING, 1, L"First");
  ::AppendMenuW(target.get(), MF_STRING, 2, L"Second");
  // wParam: the menu; lParam: the insert position and the first command id.
  const auto merge = [&](int position, int firstId) {
    return ::SendMessageW(Window(), kMergeCenterMenuMessage, reinterpret_cast<WPARAM>(target.get()),
                          MAKELPARAM(position, firstId));
  };

  EXPECT_EQ(merge(1, 2000), 0);  // no menu manager
  app_->menuManager = manager;
  EXPECT_EQ(merge(1, 2000), 0);  // the center menu is empty
  app_->handler.AddMenuOwner(unhide);
  app_->running = false;
  EXPECT_EQ(merge(1, 2000), 0);  // suspended
  EXPECT_EQ(::GetMenuItemCount(target.get()), 2);

  app_->running = true;
  const LRESULT next = merge(1, 2000);
  const UINT merged = manager->CommandOf(L"Unhide all") + 2000 - kFirstMenuCommand;
  EXPECT_EQ(next, static_cast<LRESULT>(merged + 1));
  // The shell's merge sets a separator between the menu's items and the merged ones; the
  // owner's group ends with its own.
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(target.get()); ++i) ids.push_back(::GetMenuItemID(target.get(), i));
  EXPECT_EQ(ids, (std::vector<UINT>{1, 0, merged, 0, 2}));

  // The shell center's clicks and the icon's right click go to the menu manager.
  ::SendMessageW(Window(), kExecuteMenuCommandMessage, 3, 0);
  ::SendMessageW(Window(), kTrayIconMessage, kCenterTrayIconId, WM_RBUTTONUP);
  EXPECT_EQ(manager->log,
            (std::vector<std::string>{"execute 1004", "show 0 0 at the cursor from the handler"}));
}

TEST(CenterBalloons, TheStartupBalloonIsTheWelcomeOnceAndTheInstalledNoticeAfterAnUpdate) {
  struct Case {
    std::optional<bool> shown;
    std::optional<std::wstring> last;
    StartupBalloon balloon;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, StartupBalloon::Welcome},
      {false, L"8.15.1", StartupBalloon::Welcome},
      {true, std::nullopt, StartupBalloon::Installed},
      {true, L"8.15.0", StartupBalloon::Installed},
      {true, L"8.14.9", StartupBalloon::Installed},
      {true, L"not a version", StartupBalloon::Installed},
      {true, L"8.15.1", StartupBalloon::None},
      {true, L"9.0", StartupBalloon::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.last.value_or(L"(missing)")));
    EXPECT_EQ(ChooseStartupBalloon(c.shown, c.last), c.balloon);
  }
  EXPECT_EQ(VersionBalloonText(L"CadrelleNoSuchString", L"Version %s is here", L"9.1"), L"Version 9.1 is here");
}

}  // namespace
}  // namespace cadrelle::center

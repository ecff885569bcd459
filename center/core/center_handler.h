#pragma once
// The dispatcher behind the center's handler window: commands of the tray menu and of the
// messenger receivers (which only post), the center's timers, system notices (taskbar
// re-created, shell-hook notices, display and work-area changes, which rebuild or refresh the
// process's monitor model, end of the logon session),
// the notification-area icon with its balloons, and last the window-message listeners of the
// plug-ins. The application object owns one, hands it its handler window and routes the
// window's procedure to HandleMessage. Everything runs on the window's thread.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "center/core/center_menu_interfaces.h"
#include "center/core/center_tray_icon.h"
#include "center/core/handler_window_ids.h"
#include "center/core/shell_center_window.h"
#include "center/core/shell_hook.h"
#include "center/core/update_check_schedule.h"
#include "center/core/window_message_listener.h"
#include "support/windows/window_method.h"

namespace cadrelle::center {

// What the handler needs of the application object.
class CenterHandlerHost {
 public:
  virtual bool IsAttached() = 0;
  virtual bool IsRunning() = 0;
  // The start has finished (attached with its children).
  virtual bool IsStarted() = 0;
  // A reload or a settings change is running (the busy counter is not 0).
  virtual bool IsBusy() = 0;
  virtual bool IsMessengerAccepting() = 0;
  // The settings TrayIcon and doubleclick.
  virtual bool TrayIconEnabled() = 0;
  virtual bool OpenOnDoubleClick() = 0;
  // 0: the user chose none.
  virtual DWORD_PTR ShellAffinityMask() = 0;

  virtual void Close() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) = 0;

  // The menu manager plug-in; null when it is missing (then the center shows no menus).
  virtual RefPtr<ICCMenuManager> GetMenuManager() = 0;
  // The application as the owner of its menus (items go back to it when clicked).
  virtual ICCMenuOwner* CenterMenuOwner() = 0;

  // The update check and the setup it downloads; none by default.
  virtual int UpdateCheckIntervalDays() { return 7; }
  virtual void AutomaticUpdateCheck() {}
  // The tray's "Check for updates": a manual check with its dialog (returns when it closes).
  virtual void ManualUpdateCheck() {}
  // The tray's "About...": the About box (returns when it closes).
  virtual void ShowAbout() {}
  // The version text of a newer version ready to install; empty when none is known.
  virtual std::wstring PendingNewVersion() { return {}; }
  // Starts the pending setup; false when it did not start.
  virtual bool StartPendingSetup() { return false; }
  // Opens the help file at the topic (its start when empty).
  virtual void ShowHelp(const std::wstring& topic) { (void)topic; }
  // Runs the work the messenger's receivers queued for the window's thread.
  virtual void RunDeferredWork() {}
  // kConfigProgramEndedMessage: the configuration program handed a request has ended.
  virtual void ConfigurationProgramEnded() {}

 protected:
  ~CenterHandlerHost() = default;
};

class CenterHandler {
 public:
  explicit CenterHandler(CenterHandlerHost& host) noexcept : host_(host) {}
  CenterHandler(const CenterHandler&) = delete;
  CenterHandler& operator=(const CenterHandler&) = delete;
  ~CenterHandler() { Detach(); }

  // The handler window exists; before it, nothing is shown, registered or timed.
  void Attach(HWND window);
  // Before the window goes: removes the icon, deregisters from the shell hook, stops the
  // timers and forgets the listeners.
  void Detach() noexcept;
  HWND Window() const noexcept { return window_; }

  // The window procedure; sets message.Result.
  void HandleMessage(HWND window, hook::WindowMessage& message);

  WindowMessageListeners& Listeners() noexcept { return listeners_; }

  // Adds the icon unless it is shown or the TrayIcon setting is off; a refusal of the shell is
  // retried every second. Always true.
  bool ShowTrayIcon();
  void HideTrayIcon() noexcept;
  bool IsTrayIconShown() const noexcept { return trayIcon_ && trayIcon_->IsShown(); }

  void RegisterShellHook();
  void UnregisterShellHook();
  // Teardown: deregisters however often it was registered.
  void ReleaseShellHook() noexcept;
  int ShellHookCount() const noexcept { return shellHook_ ? shellHook_->Count() : 0; }
  HWND GetShellCenterWindow() noexcept { return shellCenter_.Get(); }

  // Timer 4 (working-set trim), started when the center runs.
  void StartTrimTimer();
  void StartNewVersionBalloonTimer();
  void StopTimer(UINT_PTR id) noexcept;
  // The automatic update check at the wall-clock time due (WallClockMilliseconds scale).
  void ScheduleUpdateCheck(std::uint64_t due);
  void CancelUpdateCheck() noexcept;
  const UpdateCheckSchedule& UpdateSchedule() const noexcept { return updateSchedule_; }

  // The center's menus (center_menu.cpp). The application's ICCMenuOwner forwards to BuildMenu
  // and ExecuteCommand, its ICCMenuOwnerRegistry to the owner list.
  void AddMenuOwner(RefPtr<ICCMenuOwner> owner);
  void RemoveMenuOwner(const ICCMenuOwner* owner);
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent);
  void ExecuteCommand(int kind, int extra, int command);
  // Merges the center menu into the menu at the position, its commands renumbered from
  // firstId; the next free command id, or 0 when nothing was merged.
  int MergeCenterMenu(HMENU menu, int position, int firstId);
  void ExecuteMenuCommand(int offset);
  void ShowTrayMenu();

  const HandlerTimerIntervals& TimerIntervals() const noexcept { return intervals_; }
  void SetTimerIntervals(const HandlerTimerIntervals& intervals) noexcept { intervals_ = intervals; }

 private:
  void StartTimer(UINT_PTR id, UINT interval) noexcept;
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept;
  void OnCommand(WPARAM command);
  void OnTimer(UINT_PTR id);
  void OnTrayIcon(WPARAM id, LPARAM event);
  void OnMonitorTimer(UINT_PTR id);
  void OnUpdateCheckTimer();
  void OnNewVersionBalloonTimer();
  void OnBalloonClicked();
  void OnTaskbarCreated();
  void OnWindowReplacing(HWND ghost) noexcept;
  void OpenMainWindow();

  CenterHandlerHost& host_;
  HWND window_ = nullptr;
  HandlerTimerIntervals intervals_;
  WindowMessageListeners listeners_;
  std::vector<RefPtr<ICCMenuOwner>> menuOwners_;
  ShellCenterWindow shellCenter_;
  std::unique_ptr<CenterTrayIcon> trayIcon_;
  std::unique_ptr<ShellHookRegistration> shellHook_;
  UpdateCheckSchedule updateSchedule_;
  bool rightButtonDown_ = false;  // never cleared while the center runs
  bool newVersionBalloonShown_ = false;
};

}  // namespace cadrelle::center

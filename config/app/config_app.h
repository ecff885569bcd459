#pragma once
// The configuration program's application object "App": the root of the tree loaded from
// "res:iniresource/config.ini". It keeps the program to one running copy, owns the handler
// window through which the center and other copies reach the program and the messenger
// client through which it asks the center for work, runs the UI root, saves the options and
// the rules on Apply and tells the center what to reload, and keeps the enabled state of the
// commands current. Handler window and center exchange: config_handler_window.cpp,
// center_exchange.cpp; docs/config-program.md.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/windows/window_info.h"
#include "ui/controls/root/ui_application.h"
#include "ui/controls/ui_control_interfaces.h"

namespace cadrelle::config {

inline constexpr char kConfigHandlerWindowClass[] = "Tarnwell_ConfigBuilderHandlerWindow";
inline constexpr char kConfigHandlerWindowTitle[] = "Cadrelle";
// Handler-window timers.
inline constexpr UINT_PTR kSkinCheckTimer = 3;         // 2000 ms after a look change
inline constexpr UINT_PTR kMonitorRebuildTimer = 131;  // 500 ms after a display change
inline constexpr UINT_PTR kMonitorRefreshTimer = 132;  // 500 ms after a work-area change
inline constexpr UINT_PTR kCommandStateTimer = 100;    // refreshes the commands' enabled state
inline constexpr UINT kActiveCommandStateInterval = 100;
inline constexpr UINT kIdleCommandStateInterval = 2000;
// How long a program whose last window closed waits for the center's answers to the requests
// it asked before it ends.
inline constexpr DWORD kLateReplyWaitMs = 5000;
// Posted to the handler window once the first window is up: the load's pattern warning shows.
inline constexpr UINT kShowPatternWarningMessage = WM_APP + 86;

// WM_COPYDATA command texts longer than this are dropped: the center's texts are a path, a
// command name and a short argument.
inline constexpr DWORD kMaxCopyDataCommandBytes = 64 * 1024;

// Another copy of the program runs; it was brought forward and this object was never made.
class ESecondConfigProgram : public std::exception {
 public:
  const char* what() const noexcept override { return "another configuration program runs"; }
};

class TCBApp : public TUIApplication {
 public:
  // --- application base ---
  void Run() override;

  // --- UI element ---
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIElement> GetUndoRedoEngine() override { return nullptr; }
  bool IsModified() override;

  // --- center exchange ---
  // kCenterCommandFetchContext to "ControlCenter"; the reply reaches CenterReply.
  void RequestCenterCommand();
  void RequestCenterCommandOnce();
  void CenterReply(std::int32_t commandCode, const std::string& result);
  RefPtr<IUIWindow> OpenRuleForWindow(const TWindowInfo& record, bool search);
  RefPtr<IUIWindow> OpenExclusionForWindow(const TWindowInfo& record);
  void NotifySystemSettingsChanged(int action);

  void UpdateMonitorList();
  // One tick of the command-state timer: its interval follows the active form, then every
  // command of the tree is updated.
  void UpdateTimerTick();
  UINT CommandStateInterval() const noexcept { return timerInterval_; }

  const RefPtr<IUI>& UIRoot() const noexcept { return ui_; }

  // The widget application's help request: the current help file (with "#" and the data when
  // it is above 0) as a help topic; false when there is no help file.
  bool ApplicationHelp(UINT command, ULONG_PTR data);
  // Before a hint shows: the hint font in the size of the screen's, scaled to the DPI of the
  // form that holds the control when that differs from the system's.
  void ApplicationShowHint(std::wstring& hint, bool& canShow, const widgets::Widget& control);

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void AttachChildren() override;
  void ClearOwner() override;
  void AfterLoad(IHierStorage* storage) override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;

  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override;
  std::string GetHandlerWindowClassName() override { return kConfigHandlerWindowClass; }
  std::string GetHandlerWindowTitle() override { return kConfigHandlerWindowTitle; }

 private:
  class ReplySink;

  void HandleDelayedCommand(WPARAM command, LPARAM show);
  // The load's warning about caption patterns that do not compile, shown once the first
  // window is up (posted from its "NewWindowReady", so the start never waits on the box).
  void ShowPatternWarning();
  // After the loop ended: whether a request the center handed over meanwhile opened a window,
  // so that the program runs on instead of ending (late_requests.cpp).
  bool TookLateRequest();
  void AwaitCenterReplies(DWORD limitMs);
  void ReplyArrived() noexcept;
  void HandleLookChange(HWND window, hook::WindowMessage& message);
  void HandleCopyData(HWND window, hook::WindowMessage& message);
  void HandleTimer(HWND window, UINT_PTR id);
  void RunMonitorTimer(HWND window, UINT_PTR id);
  void SetUndoEnginesLocked(bool locked);
  void StartTimer(UINT_PTR id, UINT interval);
  void StopTimer(UINT_PTR id);
  void ExecuteAppSave(IUICommand* command);
  // Saves one of "Options" and "BL"; false when it was not saved.
  bool SaveElement(std::string_view child, std::string_view commandName, bool withFlags,
                   std::int32_t& flags);

  RefPtr<IUI> ui_;
  std::shared_ptr<ConfigMessengerClient> messenger_;
  std::shared_ptr<ReplySink> replySink_;
  FILETIME startTime_{};
  bool firstWindowPending_ = true;
  // Requests to the center not answered yet.
  int repliesOutstanding_ = 0;
  // "unload" ended the loop: nothing that came meanwhile keeps the program.
  bool endAsked_ = false;
  // Windows the center's requests opened or brought up since the loop last began.
  int requestWindows_ = 0;
  UINT timerInterval_ = 0;
  // What the load found to warn about; emptied once it is posted.
  std::wstring patternWarning_;
};

// Calls back for each window open in the UI root, in order.
void ForEachOpenWindow(IUI* ui, const std::function<void(IUIWindow*)>& callback);

// Registers "App". Once, at program start.
void RegisterConfigApplicationClass();

// The live application object of this process (null outside a pass).
TCBApp* CurrentConfigApplication() noexcept;

}  // namespace cadrelle::config

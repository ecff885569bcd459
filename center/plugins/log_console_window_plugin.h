#pragma once
// The rule log ("/plugins/LogConsoleWindow"): records, for every window a hook library
// matched, which rule or exclusion it got (handed over by the rule dispatcher), keeps the last
// 1000 events in memory and in "EventLog.ini" of the configuration folder, and shows them in
// the log window (log_console_window.h), which the notification-area menu opens and closes.
// Its menus (the tray item, the column menu, the row menu) go through the menu manager.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "center/core/handler_window_ids.h"
#include "center/plugins/log_console_window.h"
#include "center/plugins/log_events.h"
#include "center/plugins/log_ui_context.h"
#include "center/plugins/plugin.h"
#include "center/plugins/rule_logger.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {

// The handler window's timer that saves the log after a burst of events.
inline constexpr UINT_PTR kLogSaveTimer = 14;
inline constexpr UINT kLogSaveDelayMs = 10000;
inline constexpr wchar_t kEventLogFileName[] = L"EventLog.ini";
// Menu extras of the plug-in's menus.
inline constexpr int kLogTrayMenuExtra = 0;
inline constexpr int kLogColumnMenuExtra = 1;
inline constexpr int kLogRowMenuExtra = 2;
// Commands of the row menu.
inline constexpr int kLogCopyLine = 1;
inline constexpr int kLogCopyCell = 2;
inline constexpr int kLogFind = 3;
inline constexpr int kLogFindNext = 4;
inline constexpr int kLogClear = 5;
inline constexpr int kLogModifyRule = 6;
inline constexpr int kLogCreateRule = 7;
inline constexpr int kLogCreateExclusion = 8;
// Commands of the tray menu.
inline constexpr int kLogShowWindow = 1;
inline constexpr int kLogHideWindow = 2;

class TLogConsoleWindowPlugin : public TPlugin,
                                public virtual ICCWindowMessageListener,
                                public virtual ICCRuleLogger,
                                public virtual ICCMenuOwner,
                                public LogConsoleWindowHost {
 public:
  std::string_view ModelClassName() const override { return "TLogConsoleWindowPlugin"; }

  // --- ICCRuleLogger ---
  void LogRuleEvent(HWND window, bool recheck, std::int32_t ruleKind, const std::string& ruleName,
                    const std::string& windowClass, const std::string& caption, const std::string& fileName) override;
  // --- ICCMenuOwner ---
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override;
  void ExecuteCommand(int kind, int extra, int command) override;
  // --- ICCWindowMessageListener: the save timer ---
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  void AfterConfigReload(bool reloadOptions) override;
  void SettingsChanged(bool reloadConfig) override;

  void ShowLogWindow();
  void HideLogWindow();
  // "Enabled" as the plug-in last read or wrote it.
  bool IsLoggingEnabled() const noexcept { return enabled_.load(); }
  // The window's caption: "<app> Log (logging on|off)".
  std::wstring CaptionText() const;
  // Writes the log file now (the timer's work).
  void Save();

  // For tests: the events, the window, how often the file was written, a shorter delay.
  TEventList& Events() override { return events_; }
  TLogConsoleWindow& LogWindow() { return *window_; }
  int SaveCount() const noexcept { return saves_.load(); }
  int FailedSaveCount() const noexcept { return failedSaves_.load(); }
  void SetSaveDelay(UINT milliseconds) noexcept { saveDelay_ = milliseconds; }

 protected:
  ~TLogConsoleWindowPlugin() override;
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  // --- LogConsoleWindowHost ---
  void CheckBoxSwitched(bool enabled) override;
  void CloseRequested() override;
  void ShowColumnMenu(POINT at) override;
  void ShowRowMenu(POINT at) override;
  void RowMenuCommand(int command) override;
  void RowDoubleClicked(const std::wstring& thirdColumnText, const TEvent& event) override;
  void DialogWindowChanged(HWND dialog) override;

  void Load();
  void Changed();
  void ReadEnabled();
  LogWindowLayout ReadLayout();
  void SaveWindowSettings();
  void RowCommand(int command);
  void OpenRuleSettings(int command);
  std::string OptionText(const char* name, const char* fallback);
  RefPtr<ICCMenuManager> MenuManager();

  TEventList events_;
  std::unique_ptr<TLogConsoleWindow> window_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> saveArmed_{false};
  std::atomic<int> saves_{0};
  std::atomic<int> failedSaves_{0};
  UINT saveDelay_ = kLogSaveDelayMs;
  bool listening_ = false;
  bool registeredClass_ = false;
  std::mutex managerLock_;
  RefPtr<ICCMenuManager> menuManager_;
};

// The window record handed to the configuration program for a rule command on a logged
// event: empty for "modify" on an event of the default rule, else window -1 with the event's
// texts.
TWindowInfo LogEventWindowInfo(int command, const TEvent& event);

}  // namespace cadrelle::center

#pragma once
// The resident center itself: the root "App" of the center's object tree. Attaching it starts
// the center (settings, handler window, messenger server, hook library, notification-area
// icon, then the children: templates, options, plug-ins and rules), Run serves until the
// center closes, detaching stops everything in reverse. While it lives it is the one place
// that coordinates the center: the plug-ins reach it as ICCApplication, the programs of the
// system through the messenger receivers "ControlCenter" and "" (docs/center.md).
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "center/core/center_handler.h"
#include "center/core/center_interfaces.h"
#include "center/core/hook_library_host.h"
#include "center/core/process_end_watch.h"
#include "center/core/ui_application.h"
#include "center/core/versioned_objects.h"
#include "center/messenger/messenger_server.h"
#include "model/rules/config_versions.h"
#include "support/display/monitor_model_types.h"
#include "support/win/critical_section.h"

namespace cadrelle::center {

// What the center reads from the registry (and the registry options) at start and whenever
// the options change.
struct CenterSettings {
  bool forceProgramFolder = true;
  bool trayIcon = true;
  bool doubleClick = true;
  std::wstring language;
  bool autoUpdateEnabled = true;
  int autoUpdateIntervalDays = 7;
  double autoUpdateLastCheck = 0;  // local date-time: days since 1899-12-30
  DWORD_PTR explorerAffinity = 0;   // 0: none
};

// Receivers of the application whose codes control the center: only the system's own
// programs may send them.
HandlerAccess CenterReceiverAccess();

class TCCApp : public TUIApplication,
               public virtual IMMCenterSubscriber,
               public virtual ICCConfigVersions,
               public virtual ICCMenuOwnerRegistry,
               public virtual ICCMenuOwner,
               public virtual ICCSubscriptions,
               public virtual ICCMessageHandler,
               public virtual ICCApplication,
               public CenterHandlerHost {
 public:
  // --- ICCApplication ---
  void OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) override;
  void AddWindowMessageListener(RefPtr<ICCWindowMessageListener> listener) override;
  void RemoveWindowMessageListener(const ICCWindowMessageListener* listener) override;
  bool IsRunning() override { return running_.load(); }
  void SetDialogWindow(HWND window) override { dialogWindow_ = window; }
  HWND GetHandlerWindow() override { return HandlerWindow(); }
  bool IsMainThread() override;
  HWND GetShellCenterWindow() override { return handler_.GetShellCenterWindow(); }
  bool CallHookLibrary(const char* exportName) override { return hooks_.CallHookLibrary(exportName); }
  void RegisterShellHook() override { handler_.RegisterShellHook(); }
  void UnregisterShellHook() override { handler_.UnregisterShellHook(); }
  void RunConfigurationProgram(int context, const std::wstring& commandLine) override;
  void SendConfigCommand(const std::string& objectName, const std::string& commandName,
                         const std::string& commandData) override;
  void StartNewVersionBalloonTimer() override { handler_.StartNewVersionBalloonTimer(); }
  RefPtr<ICCPlugin> GetPlugin(std::string_view name) override;
  RefPtr<ICCMenuManager> GetMenuManager() override;

  // --- ICCSubscriptions, ICCMenuOwnerRegistry, ICCMenuOwner ---
  void Subscribe(RefPtr<ICCMessageHandler> handler) override;
  void Unsubscribe(const ICCMessageHandler* handler) override;
  void AddMenuOwner(RefPtr<ICCMenuOwner> owner) override { handler_.AddMenuOwner(std::move(owner)); }
  void RemoveMenuOwner(const ICCMenuOwner* owner) override { handler_.RemoveMenuOwner(owner); }
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    return handler_.BuildMenu(kind, extra, manager, parent);
  }
  void ExecuteCommand(int kind, int extra, int command) override { handler_.ExecuteCommand(kind, extra, command); }

  // --- ICCMessageHandler: the receivers "ControlCenter" and "" (server thread) ---
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  void ProcessDeferred(std::int32_t code, const std::string& data) override;

  // --- ICCConfigVersions ---
  void RegisterVersionedObject(IBOMObject* object) override { versioned_.Register(object); }
  bool NeedsUpgradeByName(std::string_view name) override;
  bool NeedsUpgrade(IBOMObject* object) override;

  // --- CenterHandlerHost ---
  bool IsAttached() override { return attached_; }
  bool IsStarted() override { return started_; }
  bool IsBusy() override { return busy_.load() != 0; }
  bool IsMessengerAccepting() override;
  bool TrayIconEnabled() override { return settings_.trayIcon; }
  bool OpenOnDoubleClick() override { return settings_.doubleClick; }
  DWORD_PTR ShellAffinityMask() override { return settings_.explorerAffinity; }
  void Close() override;
  void Suspend() override;
  void Resume() override;
  ICCMenuOwner* CenterMenuOwner() override { return this; }
  int UpdateCheckIntervalDays() override { return settings_.autoUpdateIntervalDays; }
  void ShowHelp(const std::wstring& topic) override;
  std::wstring PendingNewVersion() override;
  bool StartPendingSetup() override;
  void RunDeferredWork() override;
  void ConfigurationProgramEnded() override;
  void AutomaticUpdateCheck() override;
  void ManualUpdateCheck() override;
  void ShowAbout() override;

  // --- IMMCenterSubscriber: the process's monitor model was rebuilt (the clients rebuild
  // theirs, 82) or its work areas refreshed (they refresh theirs, 83) ---
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override;

  // Broadcast to the subscribers, in order, under the subscriber lock; a subscriber that
  // raises is logged and the next one runs.
  void NotifyBroadcastSubscribers(std::int32_t code, const std::string& data);
  // Re-reads the settings (always true).
  bool ReadSettings();
  // A change of the options saved with "apply settings"; reload: a reload follows.
  void ApplySettings(bool reload);
  // Loads the rules (and with withOptions the options) again from the model document.
  void ReloadConfiguration(bool withOptions);
  void ScheduleAutoUpdate();
  void StartUpdateRetryTimer();

  const CenterSettings& Settings() const noexcept { return settings_; }
  CenterHandler& Handler() noexcept { return handler_; }
  THookLibraryHost& HookLibraries() noexcept { return hooks_; }

 protected:
  ~TCCApp() override;
  // Holds the center's single-instance guard; a second center aborts its creation here with
  // ESecondCenter.
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void AttachChildren() override;
  void AfterAttach() override;
  void ClearOwner() override;
  void AfterLoad(IHierStorage* storage) override;

  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override;
  std::string GetHandlerWindowClassName() override;
  std::string GetHandlerWindowTitle() override { return "Cadrelle"; }
  void Run() override;

 private:
  struct DeferredWork {
    std::int32_t code = 0;
    std::string data;
  };

  void SetRunning(bool running);
  bool StartMessengerServer();
  void StopMessengerServer() noexcept;
  void GreetClients();
  void QueueDeferredWork(std::int32_t code, const std::string& data);
  void WatchConfigurationProgram(DWORD process, int context, const std::wstring& commandLine);
  void RunDeferred(const DeferredWork& work);
  // The plug-ins below "/plugins" that are ICCPlugin, in order.
  std::vector<RefPtr<ICCPlugin>> Plugins();
  // Detaches, reloads and attaches the named child from the model document.
  void AttachReloadedChild(const RefPtr<IBOMObject>& child);
  void LogUptime();

  CenterHandler handler_{*this};
  THookLibraryHost hooks_;
  CenterSettings settings_;
  bool settingsRead_ = false;
  std::atomic<bool> started_{false};  // also read by the receivers on the server thread
  std::atomic<bool> running_{false};
  // The state the messenger's suspend and resume requests have asked for, so that two
  // requests in a row do not toggle the center twice.
  std::atomic<bool> wantRunning_{false};
  std::atomic<long> busy_{0};
  HWND dialogWindow_ = nullptr;
  FILETIME startTime_{};

  std::mutex pendingLock_;
  std::string pendingContext_;
  // The running configuration program a request was handed to, watched until it ends: a
  // request it never fetched (it was about to end, or broke off) makes the center start a new
  // program for it.
  std::mutex configWatchLock_;
  ProcessEndWatch configWatch_;
  int configContext_ = 0;
  std::wstring configCommandLine_;

  win::CriticalSection subscriberLock_;
  std::vector<RefPtr<ICCMessageHandler>> subscribers_;

  std::mutex deferredLock_;
  std::deque<DeferredWork> deferred_;
  bool runningDeferred_ = false;

  VersionedObjects versioned_;
};

// Thrown by the creation of a second center in a session; the run routine ends quietly.
class ESecondCenter : public std::exception {
 public:
  const char* what() const noexcept override { return "another center runs in this session"; }
};

// Registers "App" (the center application); once, with the other classes at program start.
void RegisterCenterApplicationClass();

}  // namespace cadrelle::center

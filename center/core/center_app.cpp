#include "center/core/center_app.h"

#include <cstdio>

#include "center/messenger/center_server.h"
#include "center/messenger/hook_library_wake.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/single_instance.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/base/registry_routines.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "model/options/stored_hotkeys.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/rules/model_base.h"
#include "model/rules/model_interfaces.h"
#include "support/objects/class_registry.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kCenterSettingsKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
constexpr wchar_t kQuickSetupShownValue[] = L"QuickSetupWizardShown";
constexpr char kReceiverName[] = "ControlCenter";
// Commands to every client after a change of the displays or of the work area.
constexpr std::int32_t kClientsRebuildMonitors = 82;
constexpr std::int32_t kClientsRefreshWorkArea = 83;

void LogCenterEvent(std::string_view text) {
  if (IsEventLoggerEnabled()) AppendInitErrorLog(std::string("ControlCenter;TCCApp;") + std::string(text));
}

void TrimWorkingSet() noexcept {
  ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void LogSubscriberException(ICCMessageHandler& subscriber, const std::string& message, std::int32_t code) {
  if (!IsEventLoggerEnabled()) return;
  const RefPtr<IBOMObject> object = RefPtr<ICCMessageHandler>(&subscriber).Query<IBOMObject>();
  AppendInitErrorLogItems({"ControlCenter", "TCCApp", "Exception", message, "NotifyBroadcastSubscribers",
                           std::to_string(code), object ? object->GetName() : std::string()});
}

std::uint64_t FileTimeValue(const FILETIME& time) noexcept {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

HandlerAccess CenterReceiverAccess() {
  HandlerAccess access;
  access.ownProgramCodes = {kCenterCommandReload, kCenterCommandUnload, kCenterCommandOptions,
                            kCenterCommandSuspend, kCenterCommandResume, kCenterCommandFetchContext};
  // What the center broadcasts to its subscribers and does not take as a command itself would
  // otherwise reach them through the default receiver.
  access.centerOnlyCodes = {kBroadcastStarted, kBroadcastThemeChanged};
  access.allCodesVerifiedOnly = true;
  return access;
}

TCCApp::~TCCApp() {
  // A center that never detached (an exception on the way) still stops what it started; the
  // hook host and the handler window go with their members.
  StopMessengerServer();
  handler_.Detach();
}

void TCCApp::Initialize() {
  if (SingleAppInstance(messenger::kCenterInstanceName).CheckAndRegister()) throw ESecondCenter();
  TUIApplication::Initialize();
  ::GetSystemTimeAsFileTime(&startTime_);
  PublishCenterApplication(RefPtr<ICCApplication>(this));
  PublishConfigVersions(RefPtr<ICCConfigVersions>(this));
}

std::string TCCApp::GetHandlerWindowClassName() { return WideToAnsi(kCenterHandlerClassName); }

void TCCApp::HandlerWindowProc(HWND window, hook::WindowMessage& message) { handler_.HandleMessage(window, message); }

// ------------------------------------------------------------------------ start and stop

void TCCApp::SetOwner(IBOMObjectOwner* owner) {
  TUIApplication::SetOwner(owner);
  LogCenterEvent("Started");
  bool attached = ReadSettings() && CreateHandlerWindow();
  if (attached) {
    handler_.Attach(HandlerWindow());
    hooks_.SetOwnerWindow(HandlerWindow());
    hooks_.SetForceProgramFolder(settings_.forceProgramFolder);
    // The first false step stops the chain; the detach that follows tears down the rest.
    attached = StartMessengerServer() && hooks_.InstallHooks() && handler_.ShowTrayIcon();
  }
  attached_ = attached;
  // Whichever model is current (a display change swaps it) tells the center, which tells the
  // clients; the model itself is made at program start.
  SubscribeMonitorCenter(RefPtr<IMMCenterSubscriber>(this));
}

void TCCApp::AttachChildren() {
  // A child that does not attach (a damaged document) costs only itself.
  AttachItemsIsolated(*this, IsChildrenEmpty() ? nullptr : GetChildren().get(),
                      [](IBOMObject& child, const std::string& reason) {
                        LogCenterEvent("ChildNotAttached;" + child.GetName() + ";" + reason);
                      });
  if (IsChildrenEmpty()) return;
  if (RefPtr<IRuleRoot> rules = FindChild("BL").Query<IRuleRoot>()) {
    rules->ApplyRules();
    TrimWorkingSet();
  }
}

void TCCApp::AfterAttach() {
  TUIApplication::AfterAttach();
  RegisterMessageHandler(kReceiverName, RefPtr<ICCMessageHandler>(this), CenterReceiverAccess());
  RegisterMessageHandler("", RefPtr<ICCMessageHandler>(this), CenterReceiverAccess());
  started_ = true;
}

void TCCApp::AfterLoad(IHierStorage* storage) {
  TUIApplication::AfterLoad(storage);
  // Files written by older versions carry their version; the upgrade runs over the whole tree
  // when one of them is older than a converter. The tree changes in memory only.
  for (const RefPtr<IBOMObject>& object : versioned_.Snapshot()) {
    if (NeedsUpgrade(object.get())) {
      LogCenterEvent("UpgradeNeeded;" + object->GetName());
      UpgradeConfiguration(this);
      break;
    }
  }
  FreeConfigUpgradeRules();
  versioned_.Clear();
  RepairStoredHotKeys(*static_cast<IBOMObject*>(this));
}

void TCCApp::ClearOwner() {
  UnsubscribeMonitorCenter(this);
  {
    win::CriticalSectionLock lock(subscriberLock_);
    subscribers_.clear();
  }
  handler_.HideTrayIcon();
  StopMessengerServer();
  handler_.ReleaseShellHook();
  {
    std::lock_guard<std::mutex> lock(configWatchLock_);
    configWatch_.Stop();
  }
  // The handler lets go of the window first, so its destruction posts no quit message that a
  // later message loop (a restart) would find.
  handler_.Detach();
  DestroyHandlerWindow();
  hooks_.UnloadHookLibrary();
  PublishCenterApplication(nullptr);
  PublishConfigVersions(nullptr);
  {
    std::lock_guard<std::mutex> lock(deferredLock_);
    deferred_.clear();
  }
  LogUptime();
  started_ = false;
  running_ = false;
  wantRunning_ = false;
  TUIApplication::ClearOwner();
}

void TCCApp::LogUptime() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::uint64_t start = FileTimeValue(startTime_);
  const std::uint64_t end = FileTimeValue(now);
  const std::uint64_t seconds = end > start ? (end - start) / 10000000 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%llud %02u:%02u:%02u", static_cast<unsigned long long>(seconds / 86400),
                static_cast<unsigned>(seconds % 86400 / 3600), static_cast<unsigned>(seconds % 3600 / 60),
                static_cast<unsigned>(seconds % 60));
  LogCenterEvent(std::string("Finished. Uptime: ") + text);
}

bool TCCApp::StartMessengerServer() {
  try {
    if (!CreateMessengerServer()) return false;
    // What the server drops and refuses goes into the center's log (each kind once per
    // sender: a flood of forged requests cannot flood the log).
    if (const auto server = CurrentMessengerServer())
      server->SetLogSink([](const std::string& text) { LogCenterEvent("Messenger;" + text); });
    return true;
  } catch (...) {
    return false;
  }
}

void TCCApp::StopMessengerServer() noexcept {
  try {
    UnregisterMessageHandler(this);
    DestroyMessengerServer();
  } catch (...) {
  }
}

bool TCCApp::IsMessengerAccepting() {
  const auto server = CurrentMessengerServer();
  return server && server->IsAccepting();
}

void TCCApp::GreetClients() {
  if (const auto server = CurrentMessengerServer()) server->GreetClients();
}

// ------------------------------------------------------------------------ running

void TCCApp::Run() {
  const HWND window = HandlerWindow();
  if (OSFlags().IsWin7OrGreater)
    ChangeWindowMessageFilterExDyn(window, GetSuiteNames().winEventMessage, MSGFLT_ALLOW, nullptr);
  if (const auto server = CurrentMessengerServer()) server->SetAccepting(true);
  SetRunning(true);
  NotifyBroadcastSubscribers(kBroadcastStarted, "");
  GreetClients();
  // The greeting reaches only clients whose thread still runs; programs whose library gave up
  // before this start are woken (a resume needs no wake: its clients kept their threads).
  WakeHookLibraries();
  handler_.StartTrimTimer();
  ScheduleAutoUpdate();
  bool quickSetupShown = false;
  if (!RegistryReadBool(HKEY_CURRENT_USER, kCenterSettingsKey, kQuickSetupShownValue, quickSetupShown) ||
      !quickSetupShown) {
    RegistryWriteBool(HKEY_CURRENT_USER, kCenterSettingsKey, kQuickSetupShownValue, true);
    ::PostMessageW(window, WM_COMMAND, kCommandQuickSetup, 0);
  }

  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (dialogWindow_ && ::IsDialogMessageA(dialogWindow_, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (running_) Close();
  if (const auto server = CurrentMessengerServer()) server->SetAccepting(false);
}

void TCCApp::SetRunning(bool running) {
  running_ = running;
  wantRunning_ = running;
  if (const auto server = CurrentMessengerServer()) server->SetApplicationRunning(running);
  if (const HWND window = HandlerWindow()) ::PostMessageW(window, kSetRunningEventMessage, 0, running ? 1 : 0);
}

void TCCApp::Close() {
  SetRunning(false);
  if (const auto server = CurrentMessengerServer()) {
    server->SayGoodbye(true);
    server->PostFinalToKeptClients();
  }
  NotifyBroadcastSubscribers(kBroadcastClosing, "");
  handler_.StopTimer(kTrimTimer);
  handler_.StopTimer(kNewVersionBalloonTimer);
  if (const HWND window = HandlerWindow()) ::PostMessageW(window, WM_CLOSE, 0, 0);
}

void TCCApp::Suspend() {
  if (!running_) {
    wantRunning_ = false;
    return;
  }
  SetRunning(false);
  if (const auto server = CurrentMessengerServer()) server->SayGoodbye(false);
  NotifyBroadcastSubscribers(kBroadcastSuspended, "");
  LogCenterEvent("Suspended");
  wantRunning_ = running_.load();
}

void TCCApp::Resume() {
  const auto server = CurrentMessengerServer();
  if (!server || !server->IsAccepting() || running_) {
    wantRunning_ = running_.load();
    return;
  }
  SetRunning(true);
  NotifyBroadcastSubscribers(kBroadcastResumed, "");
  GreetClients();
  LogCenterEvent("Resumed");
}

bool TCCApp::IsMainThread() {
  const HWND window = HandlerWindow();
  return window && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

// ------------------------------------------------------------------------ displays

void TCCApp::OnMMCenterUpdate(TMMCenterUpdateType reason) {
  const auto server = CurrentMessengerServer();
  if (!server || !server->IsAccepting()) return;
  server->Broadcast("", reason == mmcutAllInfo ? kClientsRebuildMonitors : kClientsRefreshWorkArea, "");
}

// ------------------------------------------------------------------------ plug-ins and listeners

std::vector<RefPtr<ICCPlugin>> TCCApp::Plugins() {
  std::vector<RefPtr<ICCPlugin>> plugins;
  const RefPtr<IBOMObject> list = FindChild("plugins");
  if (!list) return plugins;
  for (RefPtr<IBOMCollection> items : {list->GetContent(), list->GetChildren()})
    for (int i = 0; items && i < items->Count(); ++i)
      if (RefPtr<ICCPlugin> plugin = items->QueryItem<ICCPlugin>(i)) plugins.push_back(plugin);
  return plugins;
}

RefPtr<ICCPlugin> TCCApp::GetPlugin(std::string_view name) {
  return FindByPath("plugins/" + std::string(name)).Query<ICCPlugin>();
}

RefPtr<ICCMenuManager> TCCApp::GetMenuManager() { return FindByPath("plugins/MenuManager").Query<ICCMenuManager>(); }

void TCCApp::AddWindowMessageListener(RefPtr<ICCWindowMessageListener> listener) {
  handler_.Listeners().Add(std::move(listener));
}

void TCCApp::RemoveWindowMessageListener(const ICCWindowMessageListener* listener) {
  handler_.Listeners().Remove(listener);
}

void TCCApp::Subscribe(RefPtr<ICCMessageHandler> handler) {
  if (!handler) return;
  win::CriticalSectionLock lock(subscriberLock_);
  subscribers_.push_back(std::move(handler));
}

void TCCApp::Unsubscribe(const ICCMessageHandler* handler) {
  win::CriticalSectionLock lock(subscriberLock_);
  for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it) {
    if (it->get() == handler) {
      subscribers_.erase(std::next(it).base());
      return;
    }
  }
}

void TCCApp::NotifyBroadcastSubscribers(std::int32_t code, const std::string& data) {
  win::CriticalSectionLock lock(subscriberLock_);
  // Over a copy: a subscriber may leave while it is told.
  const std::vector<RefPtr<ICCMessageHandler>> subscribers = subscribers_;
  const RequestContext context = CenterBroadcastContext();
  for (const auto& subscriber : subscribers) {
    std::string result;
    try {
      subscriber->Notify(code, data, result, context);
    } catch (const std::exception& e) {
      LogSubscriberException(*subscriber, e.what(), code);
    } catch (...) {
      LogSubscriberException(*subscriber, "unknown exception", code);
    }
  }
}

// ------------------------------------------------------------------------ versions

bool TCCApp::NeedsUpgradeByName(std::string_view name) {
  const RefPtr<IBOMObject> object = versioned_.Find(name);
  return object && NeedsUpgrade(object.get());
}

bool TCCApp::NeedsUpgrade(IBOMObject* object) {
  if (!object) return false;
  const RefPtr<IBOMObject> converters = GetConfigUpgradeRules();
  return converters && NeedsUpgradeBy(*converters, *this, *object);
}

// ------------------------------------------------------------------------ registration

void RegisterCenterApplicationClass() { RegisterObjectClass(ClassRef<TCCApp>, "App"); }

}  // namespace cadrelle::center

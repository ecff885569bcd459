#include "center/plugins/rule_dispatcher_plugin.h"

#include <shellapi.h>

#include <thread>

#include "center/messenger/center_server.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_requests.h"
#include "foundation/base/file_signature.h"
#include "foundation/base/process_routines.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/skins/skin_pool.h"
#include "model/rules/model_message_box.h"
#include "support/os/product_names.h"
#include "support/os/version_flags.h"
#include "support/text/packed_values.h"
#include "support/win/scoped_dc.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

constexpr char kEventLogOptionPath[] = "/Options/Registry/PluginsOptions/EventLogger/Enabled";
constexpr char kConsoleSupportPath[] = "/Options/ConsoleSupport/console_support";
constexpr char kWindowRegistryPath[] = "/plugins/WindowRegistry";
constexpr char kLogConsolePluginName[] = "LogConsoleWindow";
constexpr wchar_t kConfigurationParameter[] =
    L"\\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-";
constexpr WPARAM kShellRedraw = 6;         // HSHELL_REDRAW
constexpr WPARAM kServiceRecheckWindow = 6;  // ServiceMessage: re-check the window's caption
constexpr WPARAM kNonClientMetrics = 42;   // SPI_SETNONCLIENTMETRICS

bool OptionFlag(IBOMObject& node, const char* path) {
  const RefPtr<IBOMObject> option = node.FindByPath(path);
  if (!option) return false;
  try {
    return option->GetParamDef("ParamValue", Value(false)).ToBool();
  } catch (...) {
    return false;
  }
}

std::int32_t ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

UINT ServiceMessage() {
  static const UINT message = ::RegisterWindowMessageW(kServiceMessageName);
  return message;
}

UINT ShellHookMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"SHELLHOOK");
  return message;
}

}  // namespace

bool IsCenterBroadcast(std::int32_t code) noexcept {
  switch (code) {
    case kBroadcastConfigReloaded:
    case kBroadcastClosing:
    case kBroadcastSuspended:
    case kBroadcastResumed:
    case kBroadcastStarted:
    case kRuleDispatcherThemeTimerCode:
      return true;
    default:
      return false;
  }
}

HandlerAccess RuleDispatcherAccess() {
  HandlerAccess access;
  access.centerOnlyCodes = {kBroadcastConfigReloaded, kBroadcastClosing, kBroadcastSuspended,
                            kBroadcastResumed,        kBroadcastStarted, kRuleDispatcherThemeTimerCode};
  access.allCodesVerifiedOnly = true;
  return access;
}

TRuleDispatcherPlugin::~TRuleDispatcherPlugin() = default;

void TRuleDispatcherPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "RuleDispatcherPlugin";
  objects_ = MakeRef<PackagedObjectList>();
  RulesPublisher::Setup setup;
  setup.programFolder = ProgramFolder();
  setup.centerDpi = ScreenDpi();
  setup.security = GetSharedObjectSecurity().MapReadSecurity();
  publisher_ = std::make_unique<RulesPublisher>(std::move(setup));
}

void TRuleDispatcherPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached()) return;
  if (!publisher_->HasServiceView()) Log("ServiceMappingFailed", {publisher_->FailureReason()});
  if (const RefPtr<ICCApplication> application = Application()) {
    if (const auto subscriptions = application.Query<ICCSubscriptions>())
      subscriptions->Subscribe(RefPtr<ICCMessageHandler>(this));
    application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
    listening_ = true;
    application->RegisterShellHook();
    shellHooked_ = true;
    RefPtr<ICCWindowRegistry> registry = FindByPath(kWindowRegistryPath).Query<ICCWindowRegistry>();
    RefPtr<ICCRuleLogger> logger;
    if (const RefPtr<ICCPlugin> plugin = application->GetPlugin(kLogConsolePluginName)) logger = plugin.Query<ICCRuleLogger>();
    std::lock_guard<std::mutex> guard(registryLock_);
    registry_ = std::move(registry);
    ruleLogger_ = std::move(logger);
  }
  RegisterMessageHandler("RuleDispatcher", RefPtr<ICCMessageHandler>(this), RuleDispatcherAccess());
  StartConsoleHelper();
}

void TRuleDispatcherPlugin::ClearOwner() {
  {
    std::lock_guard<std::recursive_mutex> guard(publicationLock_);
    objects_->Clear();
  }
  UnregisterMessageHandler(this);
  {
    RefPtr<ICCWindowRegistry> registry;
    RefPtr<ICCRuleLogger> logger;
    std::lock_guard<std::mutex> guard(registryLock_);
    registry.swap(registry_);
    logger.swap(ruleLogger_);
  }
  if (const RefPtr<ICCApplication> application = Application()) {
    if (const HWND window = application->GetHandlerWindow()) ::KillTimer(window, kThemeChangeTimer);
    if (shellHooked_) application->UnregisterShellHook();
    if (listening_) application->RemoveWindowMessageListener(this);
    if (const auto subscriptions = application.Query<ICCSubscriptions>()) subscriptions->Unsubscribe(this);
  }
  shellHooked_ = listening_ = false;
  TPlugin::ClearOwner();
}

RefPtr<ICCWindowRegistry> TRuleDispatcherPlugin::WindowRegistry() {
  std::lock_guard<std::mutex> guard(registryLock_);
  return registry_;
}

RefPtr<ICCRuleLogger> TRuleDispatcherPlugin::RuleLogger() {
  std::lock_guard<std::mutex> guard(registryLock_);
  return ruleLogger_;
}

// The list changes under the publication's lock: a rule root that joins or leaves (a reload)
// never meets a packing half way.
void TRuleDispatcherPlugin::AddPackagedObject(IPackagedObject* object, int position) {
  std::lock_guard<std::recursive_mutex> guard(publicationLock_);
  objects_->AddPackagedObject(object, position);
}

void TRuleDispatcherPlugin::RemovePackagedObject(IPackagedObject* object) {
  std::lock_guard<std::recursive_mutex> guard(publicationLock_);
  objects_->RemovePackagedObject(object);
}

void TRuleDispatcherPlugin::Pack(PackCursor& cursor) {
  std::lock_guard<std::recursive_mutex> guard(publicationLock_);
  objects_->Pack(cursor);
}

std::size_t TRuleDispatcherPlugin::GetPackedSize() {
  std::lock_guard<std::recursive_mutex> guard(publicationLock_);
  return objects_->GetPackedSize();
}

bool TRuleDispatcherPlugin::IsEventLogEnabled() { return OptionFlag(*this, kEventLogOptionPath); }

bool TRuleDispatcherPlugin::IsConsoleSupportEnabled() { return OptionFlag(*this, kConsoleSupportPath); }

int TRuleDispatcherPlugin::Notify(std::int32_t code, const std::string& data, std::string&,
                                  const RequestContext& context) {
  switch (code) {
    case kRuleEventApplied:
    case kRuleEventRechecked:
      return RuleEvent(code, data, context) ? kNotifyHandled : kNotifyRefused;
    case kRuleRequestNew:
    case kRuleRequestModify:
    case kRuleRequestExclude:
      if (!IsRequestAboutOwnWindow(data, context)) return kNotifyRefused;
      OpenConfigurationContext(code, data);
      return kNotifyHandled;
    default:
      break;
  }
  if (!IsCenterBroadcast(code)) return kNotifyNotHandled;
  // The publication belongs to the center's own broadcasts, which all come on the main
  // thread: a message of another process never publishes, withdraws or hides the rules.
  if (!context.fromCenter) return kNotifyRefused;
  std::lock_guard<std::recursive_mutex> guard(publicationLock_);
  switch (code) {
    case kBroadcastClosing:
      return publisher_->Withdraw() ? kNotifyHandled : kNotifyFailure;
    case kBroadcastSuspended:
      publisher_->SetVisible(false);
      return kNotifyNotHandled;
    case kBroadcastResumed:
      publisher_->SetVisible(true);
      return kNotifyNotHandled;
    default:
      return Publish(code);
  }
}

int TRuleDispatcherPlugin::Publish(std::int32_t code) {
  const bool running = IsCenterRunning();
  std::string error;
  const bool published = publisher_->Publish(
      *this, running, IsEventLogEnabled(),
      [&] {
        if (running && code != kBroadcastStarted) BroadcastToClients(kClientRulesPublished, {});
      },
      &error);
  if (!published) {
    Log("PublishFailed", {error});
    return kNotifyFailure;
  }
  return kNotifyHandled;
}

void TRuleDispatcherPlugin::BroadcastToClients(std::int32_t code, std::string_view data) {
  const std::shared_ptr<MessengerServer> server = CurrentMessengerServer();
  if (server && server->IsAccepting()) server->Broadcast(kClientRuleDispatcher, code, data);
}

bool TRuleDispatcherPlugin::RuleEvent(std::int32_t code, const std::string& data, const RequestContext& context) {
  TWindowInfo window;
  std::string ruleName;
  std::int32_t kind = 0;
  std::size_t position = 0;
  if (!UnpackWindowInfo(data, position, window) || !UnpackAnsiString(data, position, ruleName) ||
      !UnpackInteger(data, position, kind))
    return true;  // unreadable: nothing to do, nobody to blame
  // A report is taken from a verified hook library about a window of its own process; a
  // window that is gone by now can no longer be checked, so it reaches the rule log only.
  // One look at the window answers both (the server thread takes the reports one by one).
  bool live = false;
  const bool owned = context.VerifiedSenderOwnsWindow(window.Wnd, &live);
  if (!context.verified || (live && !owned)) return false;
  if (const RefPtr<ICCRuleLogger> logger = RuleLogger(); logger && IsCenterRunning())
    logger->LogRuleEvent(window.Wnd, code == kRuleEventRechecked, kind, ruleName, window.WindowClass,
                         window.WindowCaption, window.FileName);
  const RefPtr<ICCWindowRegistry> registry = WindowRegistry();
  if (!registry || !live) return true;
  if (kind == kRuleKindDefault || kind == kRuleKindSpecific) {
    if (const RefPtr<IWindowParamsItem> item = registry->GetWindowItem(window.Wnd))
      item->SetParam(kWindowRuleNameParam, ruleName);
  } else if (kind == kRuleKindExclusion) {
    registry->RemoveWindow(window.Wnd);
  }
  return true;
}

bool TRuleDispatcherPlugin::IsRequestAboutOwnWindow(const std::string& data, const RequestContext& context) {
  TWindowInfo window;
  std::size_t position = 0;
  return UnpackWindowInfo(data, position, window) && context.VerifiedSenderOwnsWindow(window.Wnd);
}

void TRuleDispatcherPlugin::OpenConfigurationContext(std::int32_t code, const std::string& data) {
  const RefPtr<ICCApplication> application = Application();
  if (!application) return;
  const int request = code == kRuleRequestNew      ? kConfigRequestNewRule
                      : code == kRuleRequestModify ? kConfigRequestEditRule
                                                   : kConfigRequestExclusion;
  application->OpenConfiguration(kBringToFrontFlag | request, data, kConfigurationParameter);
}

void TRuleDispatcherPlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if ((message == WM_SETTINGCHANGE && wParam == kNonClientMetrics) || message == WM_SYSCOLORCHANGE ||
      message == WM_THEMECHANGED) {
    if (const HWND window = GetHandlerWindow()) ::SetTimer(window, kThemeChangeTimer, themeDelay_, nullptr);
  } else if (message == WM_TIMER && wParam == kThemeChangeTimer) {
    if (const HWND window = GetHandlerWindow()) ::KillTimer(window, kThemeChangeTimer);
    // New colours or a new style: every skin is built again before the rules carry it.
    if (TSkinManagerPool* skins = CenterSkinPool()) skins->ReloadAll();
    std::string result;
    Notify(kRuleDispatcherThemeTimerCode, {}, result, CenterBroadcastContext());
  } else if (message == ShellHookMessage() && message != 0 && wParam == kShellRedraw) {
    const HWND window = reinterpret_cast<HWND>(lParam);
    if (!window || !ServiceMessage()) return;
    ::SendNotifyMessageW(window, ServiceMessage(), kServiceRecheckWindow, 0);
    ::PostMessageW(window, ServiceMessage(), kServiceRecheckWindow, 0);
  }
}

void TRuleDispatcherPlugin::AfterConfigReload(bool reloadOptions) {
  TPlugin::AfterConfigReload(reloadOptions);
  if (reloadOptions) StartConsoleHelper();
}

void TRuleDispatcherPlugin::SettingsChanged(bool reloadConfig) {
  // A reload republishes with the flag anyway.
  if (!reloadConfig) UpdateEventLogFlag();
}

void TRuleDispatcherPlugin::UpdateEventLogFlag() {
  {
    std::lock_guard<std::recursive_mutex> guard(publicationLock_);
    if (!publisher_->UpdateEventLogFlag(IsEventLogEnabled())) return;
  }
  if (IsCenterRunning()) BroadcastToClients(kClientOptionChanged, kClientEventLogOption);
}

void TRuleDispatcherPlugin::StartConsoleHelper() {
  // Console windows get their support from an outside helper only before Windows 7.
  if (OSFlags().IsWin7OrGreater || consoleHelperTried_ || !IsConsoleSupportEnabled()) return;
  consoleHelperTried_ = true;
  const int session = GetCurrentSessionId();
  if (session < 0) return;
  const std::wstring sessionEvent = L"Session\\" + std::to_wstring(session) + L"\\Tarnwell_ConsolePatch_Event";
  HANDLE running = ::OpenEventW(SYNCHRONIZE, FALSE, sessionEvent.c_str());
  if (!running && ::GetLastError() == ERROR_PATH_NOT_FOUND)
    running = ::OpenEventW(SYNCHRONIZE, FALSE, L"Tarnwell_ConsolePatch_Event");
  if (running) {
    ::CloseHandle(running);
    return;
  }
  const std::wstring folder = ProgramFolder();
  const bool wow64 = IsCurrentProcessWow64();
  const std::wstring helper = folder + (wow64 ? L"TarnwellConsoleHelper64.exe" : L"TarnwellConsoleHelper.exe");
  const std::wstring library = folder + (wow64 ? L"ConsoleHelper64.dll" : L"ConsoleHelper.dll");
  if (!IsFileSignatureValid(helper) || !IsFileSignatureValid(library)) {
    const std::wstring caption = GetLanguageString(L"Error_ConsolePatchCorrupt_Caption", L"Cadrelle");
    const std::wstring text = GetLanguageString(L"Error_ConsolePatchCorrupt_Text",
                                                L"The console support files are missing or damaged.");
    std::thread([caption, text] {
      ShowModelMessageBox(nullptr, text, caption, MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    }).detach();
    return;
  }
  std::wstring parameters;
  if (wow64 && IsFileSignatureValid(folder + L"TarnwellConsoleHelper.exe") &&
      IsFileSignatureValid(folder + L"ConsoleHelper.dll")) {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    parameters = std::to_wstring(reinterpret_cast<std::uintptr_t>(::GetProcAddress(kernel, "LoadLibraryA"))) + L" " +
                 std::to_wstring(reinterpret_cast<std::uintptr_t>(::GetProcAddress(kernel, "GetProcAddress")));
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = helper.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_HIDE;
  // The helper stays resident: the center does not wait for it on the thread that runs it.
  if (::ShellExecuteExW(&info) && info.hProcess) ::CloseHandle(info.hProcess);
}

}  // namespace cadrelle::center

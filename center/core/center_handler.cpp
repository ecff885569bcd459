#include "center/core/center_handler.h"

#include <cstdint>

#include "center/core/center_balloons.h"
#include "center/core/shell_affinity.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/messages/declarations.h"
#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"

namespace cadrelle::center {
namespace {

constexpr WPARAM kCloseServiceCommand = 64;
constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kUpdateRunOnceValue[] = L"Cadrelle Update";
constexpr std::uint64_t kDayMilliseconds = 86400000;

bool IsMessage(UINT message, UINT registered) noexcept { return registered != 0 && message == registered; }

}  // namespace

void CenterHandler::Attach(HWND window) {
  if (window_) return;
  window_ = window;
  trayIcon_ = std::make_unique<CenterTrayIcon>(window);
  shellHook_ = std::make_unique<ShellHookRegistration>(window, shellCenter_);
}

void CenterHandler::Detach() noexcept {
  if (!window_) return;
  HideTrayIcon();
  ReleaseShellHook();
  for (UINT_PTR id : {kTrimTimer, kTrayRetryTimer, kUpdateCheckTimer, kNewVersionBalloonTimer, kShellCenterTimer,
                      kDisplayChangeTimer, kWorkAreaTimer, kBalloonClickTimer})
    ::KillTimer(window_, id);
  updateSchedule_.Clear();
  listeners_.Clear();
  menuOwners_.clear();
  trayIcon_.reset();
  shellHook_.reset();
  window_ = nullptr;
}

void CenterHandler::HandleMessage(HWND window, hook::WindowMessage& message) {
  message.Result = 0;
  bool defaultProcessing = true;
  const SuiteNames& names = GetSuiteNames();
  const UINT msg = message.Msg;
  if (IsMessage(msg, names.taskbarCreatedMessage)) {
    OnTaskbarCreated();
  } else if (shellHook_ && IsMessage(msg, shellHook_->ShellHookMessage())) {
    if (message.WParam == HSHELL_WINDOWREPLACING) OnWindowReplacing(reinterpret_cast<HWND>(message.LParam));
  } else if (IsMessage(msg, names.serviceMessage)) {
    if (message.WParam == kCloseServiceCommand) host_.Close();
  } else {
    switch (msg) {
      case WM_DESTROY:
        // Ends the center's message loop; a window destroyed after the handler was detached
        // (a start that failed, teardown) leaves no quit message behind for a later loop.
        if (window == window_) ::PostQuitMessage(0);
        return;
      case WM_QUERYENDSESSION:
        message.Result = 1;
        defaultProcessing = false;
        break;
      case WM_ENDSESSION:
        defaultProcessing = false;
        break;
      case WM_SETTINGCHANGE:
        if (message.WParam == SPI_SETWORKAREA) StartTimer(kWorkAreaTimer, intervals_.displayDebounce);
        break;
      case WM_DISPLAYCHANGE:
        // A display change includes the change of the work area.
        StopTimer(kWorkAreaTimer);
        StartTimer(kDisplayChangeTimer, intervals_.displayDebounce);
        break;
      case WM_COMMAND:
        OnCommand(message.WParam);
        break;
      case WM_TIMER:
        OnTimer(message.WParam);
        break;
      case kSetRunningEventMessage:
        SetCenterRunningEvent(message.LParam != 0);
        break;
      case kTrayIconMessage:
        OnTrayIcon(message.WParam, message.LParam);
        break;
      case kShowTrayIconMessage:
        if (trayIcon_) trayIcon_->Forget();
        ShowTrayIcon();
        break;
      case kShellHookAgainMessage:
        if (shellHook_) shellHook_->RegisterAgain();
        break;
      case kMergeCenterMenuMessage:
        // lParam: the insert position in the low word, the first command id in the high
        // word, both signed.
        message.Result = MergeCenterMenu(reinterpret_cast<HMENU>(message.WParam),
                                         static_cast<std::int16_t>(LOWORD(message.LParam)),
                                         static_cast<std::int16_t>(HIWORD(message.LParam)));
        return;
      case kExecuteMenuCommandMessage:
        ExecuteMenuCommand(static_cast<int>(message.WParam));
        break;
      case kRunDeferredWorkMessage:
        host_.RunDeferredWork();
        break;
      case kConfigProgramEndedMessage:
        host_.ConfigurationProgramEnded();
        break;
      default:
        break;
    }
  }
  if (defaultProcessing) message.Result = ::DefWindowProcA(window, msg, message.WParam, message.LParam);
  listeners_.Notify(msg, message.WParam, message.LParam, message.Result);
}

void CenterHandler::OnTaskbarCreated() {
  Post(kShowTrayIconMessage);
  if (shellHook_) shellHook_->Renew();
  SetShellProcessAffinity(host_.ShellAffinityMask());
}

// A hung window that the system replaced by a ghost: when the hung window is the floating
// caption-button window of a hook library, its ghost would stand as an empty frame over the
// real window; hide it.
void CenterHandler::OnWindowReplacing(HWND ghost) noexcept {
  if (!ghost || !DwmIsCompositionEnabledDyn()) return;
  wchar_t className[16] = {};
  if (!::GetClassNameW(ghost, className, 16) || std::wstring_view(className) != L"Ghost") return;
  using HungWindowFn = HWND(WINAPI*)(HWND);
  const auto hungWindowFromGhost = As<HungWindowFn>(SystemFunction(SysFn::HungWindowFromGhostWindow));
  if (!hungWindowFromGhost) return;
  const HWND hung = hungWindowFromGhost(ghost);
  const std::uint32_t floatingAtom = ClassNameAtom(L"Tarnwell_CB_FloatingWindow");
  if (hung && floatingAtom && ::GetClassLongPtrW(hung, GCW_ATOM) == floatingAtom) ::ShowWindow(ghost, SW_HIDE);
}

void CenterHandler::OnCommand(WPARAM command) {
  // The whole wParam: a notification code in the high word matches no command.
  switch (command) {
    case kCommandClose:
      host_.Close();
      break;
    case kCommandConfigure:
      OpenMainWindow();
      break;
    case kCommandSuspendResume:
      if (host_.IsRunning())
        host_.Suspend();
      else
        host_.Resume();
      break;
    case kCommandQuickSetup:
      host_.OpenConfiguration(kOpenMainWindowContext, "", kQuickSetupContext);
      break;
    case kCommandHelp:
      host_.ShowHelp(L"");
      break;
    case kCommandCheckForUpdates:
      // The next automatic check counts from this one; automatic checks switched off stay off.
      if (updateSchedule_.IsScheduled()) {
        const int days = host_.UpdateCheckIntervalDays();
        ScheduleUpdateCheck(WallClockMilliseconds() + static_cast<std::uint64_t>(days > 0 ? days : 1) * kDayMilliseconds);
      }
      host_.ManualUpdateCheck();
      break;
    case kCommandAbout:
      host_.ShowAbout();
      break;
    case kCommandHelpHideTrayIcon:
      host_.ShowHelp(kHideTrayIconHelpTopic);
      break;
    case kCommandHelpUninstall:
      host_.ShowHelp(kUninstallHelpTopic);
      break;
    default:
      break;
  }
}

void CenterHandler::OpenMainWindow() { host_.OpenConfiguration(kOpenMainWindowContext, "", kMainWindowContext); }

void CenterHandler::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTrimTimer:
      ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
      break;
    case kTrayRetryTimer:
      StopTimer(kTrayRetryTimer);
      Post(kShowTrayIconMessage);
      break;
    case kUpdateCheckTimer:
      OnUpdateCheckTimer();
      break;
    case kNewVersionBalloonTimer:
      OnNewVersionBalloonTimer();
      break;
    case kShellCenterTimer:
      StopTimer(kShellCenterTimer);
      if (const HWND shellCenter = shellCenter_.Get()) ::PostMessageW(shellCenter, kShellCenterTimerMessage, 0, 0);
      break;
    case kDisplayChangeTimer:
    case kWorkAreaTimer:
      OnMonitorTimer(id);
      break;
    case kBalloonClickTimer:
      StopTimer(kBalloonClickTimer);
      Post(kTrayIconMessage, kCenterTrayIconId, kBalloonClickedEvent);
      break;
    default:
      break;  // the plug-ins' timers reach them through their listeners
  }
}

void CenterHandler::OnMonitorTimer(UINT_PTR id) {
  StopTimer(id);
  const bool ready = host_.IsAttached() && host_.IsRunning() && !host_.IsBusy() && host_.IsMessengerAccepting();
  // False from the model: it is busy applying settings or updating; asked again later.
  const bool done = ready && (id == kDisplayChangeTimer ? RebuildMultiMonitorCenter() : RefreshMultiMonitorCenter());
  if (!done) StartTimer(id, intervals_.displayDebounce);
}

void CenterHandler::OnUpdateCheckTimer() {
  const std::uint64_t now = WallClockMilliseconds();
  if (!updateSchedule_.IsScheduled()) {
    StopTimer(kUpdateCheckTimer);
    return;
  }
  if (!updateSchedule_.IsDue(now)) {
    StartTimer(kUpdateCheckTimer, updateSchedule_.Delay(now, intervals_.updateCheckStep));
    return;
  }
  const int days = host_.UpdateCheckIntervalDays();
  ScheduleUpdateCheck(now + static_cast<std::uint64_t>(days > 0 ? days : 1) * kDayMilliseconds);
  host_.AutomaticUpdateCheck();
}

void CenterHandler::OnNewVersionBalloonTimer() {
  if (IsTrayIconShown()) {
    const std::wstring version = host_.PendingNewVersion();
    if (!version.empty()) newVersionBalloonShown_ = ShowCenterBalloon(window_, NewVersionAvailableText(version));
  }
  StartTimer(kNewVersionBalloonTimer, intervals_.newVersionRepeat);
}

void CenterHandler::OnTrayIcon(WPARAM id, LPARAM event) {
  if (id != kCenterTrayIconId) return;
  switch (event) {
    case WM_LBUTTONUP:
      if (!host_.OpenOnDoubleClick()) OpenMainWindow();
      break;
    case WM_LBUTTONDBLCLK:
      if (host_.OpenOnDoubleClick()) OpenMainWindow();
      break;
    case WM_RBUTTONDOWN:
      rightButtonDown_ = true;
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu();
      break;
    case NIN_BALLOONUSERCLICK:
      StartTimer(kBalloonClickTimer, intervals_.balloonClick);
      break;
    case kBalloonClickedEvent:
      OnBalloonClicked();
      break;
    default:
      break;
  }
}

void CenterHandler::OnBalloonClicked() {
  // A balloon click after a right press on the icon is taken as a mistaken one.
  if (rightButtonDown_ || !newVersionBalloonShown_) return;
  StopTimer(kNewVersionBalloonTimer);
  if (!host_.StartPendingSetup()) return;
  RegistryDeleteValue(HKEY_CURRENT_USER, kRunOnceKey, kUpdateRunOnceValue);
  host_.Close();
}

bool CenterHandler::ShowTrayIcon() {
  if (!trayIcon_ || trayIcon_->IsShown() || !host_.TrayIconEnabled()) return true;
  switch (trayIcon_->Add()) {
    case CenterTrayIcon::AddResult::NoIcon:
      return true;
    case CenterTrayIcon::AddResult::Refused:
      StartTimer(kTrayRetryTimer, intervals_.trayRetry);
      return true;
    case CenterTrayIcon::AddResult::Added:
      break;
  }
  ShowStartupBalloon(window_);
  if (!host_.PendingNewVersion().empty()) StartNewVersionBalloonTimer();
  return true;
}

void CenterHandler::HideTrayIcon() noexcept {
  if (trayIcon_) trayIcon_->Remove();
}

void CenterHandler::RegisterShellHook() {
  if (shellHook_) shellHook_->Register();
}

void CenterHandler::UnregisterShellHook() {
  if (shellHook_) shellHook_->Unregister();
}

void CenterHandler::ReleaseShellHook() noexcept {
  if (shellHook_) shellHook_->Release();
}

void CenterHandler::StartTrimTimer() { StartTimer(kTrimTimer, intervals_.trim); }

void CenterHandler::StartNewVersionBalloonTimer() { StartTimer(kNewVersionBalloonTimer, intervals_.newVersionFirst); }

void CenterHandler::ScheduleUpdateCheck(std::uint64_t due) {
  updateSchedule_.SetDue(due);
  StartTimer(kUpdateCheckTimer, updateSchedule_.Delay(WallClockMilliseconds(), intervals_.updateCheckStep));
}

void CenterHandler::CancelUpdateCheck() noexcept {
  updateSchedule_.Clear();
  StopTimer(kUpdateCheckTimer);
}

void CenterHandler::StartTimer(UINT_PTR id, UINT interval) noexcept {
  if (window_) ::SetTimer(window_, id, interval, nullptr);
}

void CenterHandler::StopTimer(UINT_PTR id) noexcept {
  if (window_) ::KillTimer(window_, id);
}

void CenterHandler::Post(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (window_) ::PostMessageW(window_, message, wParam, lParam);
}

}  // namespace cadrelle::center

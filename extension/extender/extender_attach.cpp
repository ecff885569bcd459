// The extender on its window: attaching (service window, window kinds, parts, how the window's
// messages reach it), the alive check of its subclassing, and detaching.
#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "extension/extender/extender_internals.h"
#include "extension/extender/noninvasive_windows.h"
#include "extension/extender/ole_menu_patch.h"
#include "extension/extender/window_extender.h"
#include "hookengine/detection/noninvasive_mark.h"
#include "hookengine/framework/part_lifecycle.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/messenger/event_log_client.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_hook.h"
#include "support/os/console_support.h"
#include "support/os/host_switches.h"
#include "support/os/loaded_modules.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {
namespace {

// The alive check asks every 100 ms for a second after each hook, and hooks again at most
// this often before it gives up.
constexpr unsigned kAliveCheckInterval = 100;
constexpr int kAliveChecksPerHook = 10;
constexpr int kMaxRehooks = 4;
// Hosts whose own timers on their windows start at low ids.
constexpr int kRaisedTimerIdSeed = 100;

template <class Part>
void AttachOrUnbind(const RefPtr<Part>& part, HWND window) {
  if (!part) return;
  if (const RefPtr<IWindowPart> windowPart = part.template Query<IWindowPart>(); windowPart && windowPart->IsProperWindow(window))
    windowPart->AttachWindow();
  else
    part->Unbind();
}

}  // namespace

void TWindowExtender::LogWindowEvent(const wchar_t* event, const wchar_t* details) {
  if (!messenger::GetEventLogEnabled()) return;
  wchar_t handle[16];
  std::swprintf(handle, 16, L"%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetWnd())));
  std::wstring line = AnsiToWide(GetParamDefault("window_rule_name", ""));
  line.append(L";").append(windowClassName_).append(L";").append(handle);
  line.append(L";TWindowExtender;").append(event).append(L";").append(details);
  messenger::WriteEventLog(line);
}

void TWindowExtender::AttachWindow(HWND window) {
  const RefPtr<IWindowExtender> self(this);
  window_ = window;
  windowClassName_ = GetNormalizedClassName(window);
  LogWindowEvent(L"AttachWindow", L"-");
  if (OleMenuPatchWanted()) PatchOleSetMenuDescriptor();

  // The timers of the extender and its parts run on a message-only window of its own, never
  // on the foreign window.
  serviceWindow_ = CreateUtilityWindow(BindWindowMethod<&TWindowExtender::ServiceWndProc>(this), HWND_MESSAGE,
                                       nullptr, WS_POPUP, WS_EX_TOOLWINDOW);
  if (!serviceWindow_) throw std::runtime_error("no service window");
  timers_.SetWindowHandle(serviceWindow_);
  if (GetHostExeName() == L"winproj.exe" || Host().HostIsMaxqda) timers_.SetIdSeed(kRaisedTimerIdSeed);

  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  isMdi_ = IsMdiChildLike(style, exStyle);
  isMetroFrame_ = IsMetroFrameWindow(window);
  isApplicationFrameWindow_ =
      cadrelle::IsApplicationFrameWindow(window) && (Host().HostIsApplicationFrameHost || Host().HostIsExplorer);
  isTabbedContainerWindow_ = IsBrisolaContainer(window);
  isGoogleChromeWindow_ = IsChromiumClassName(windowClassName_);

  AttachOrUnbind(toolbox_, window);
  AttachParts(*actions_, window);
  AttachParts(*triggers_, window);
  ServeWindow(window);
  if (isApplicationFrameWindow_) SubclassAppFrameInputSink();
  ::PostMessageW(window, Messages().ServiceMessage, service::ExtenderAttached, 0);
}

// How the window's messages reach the extender: a console window's observer is subclassed;
// a listed window is served through the thread hooks; any other window is subclassed and
// its subclassing watched for a second.
void TWindowExtender::ServeWindow(HWND window) {
  const WindowMethod method = BindWindowMethod<&TWindowExtender::WndProc>(this);
  if (IsConsole()) {
    hook_ = std::make_unique<TWHook>(GetConsoleObserverWindow(window), method);
    return;
  }
  if (NeedsNoninvasiveMode(windowClassName_, GetHostExePath(), IsModuleLoaded(SmartMaxModuleName()))) {
    noninvasive_ = true;
    SetNoninvasiveMark(window);
    return;
  }
  hook_ = std::make_unique<TWHook>(window, method);
  StartAliveCheck();
}

void TWindowExtender::StartAliveCheck() {
  checkExtenderTryCount_ = 0;
  rehookCount_ = 0;
  checkExtenderTimer_ = CreateNewTimer();
  if (!checkExtenderTimer_) return;
  checkExtenderTimer_->SetInterval(kAliveCheckInterval);
  checkExtenderTimer_->SetOnTimer([this](TTimer& timer) { CheckExtenderTimerNotify(timer); });
  checkExtenderTimer_->SetEnabled(true);
}

// A program that puts its own window procedure back without chaining cuts the extender out:
// it is hooked again on top, at most kMaxRehooks times.
void TWindowExtender::CheckExtenderTimerNotify(TTimer& timer) {
  const HWND window = GetWnd();
  if (!::IsWindow(window)) {
    timer.SetEnabled(false);
    return;
  }
  if (::SendMessageW(window, Messages().ServiceMessage, service::IsExtended, 0) == service::kExtendedAnswer) {
    if (++checkExtenderTryCount_ >= kAliveChecksPerHook) timer.SetEnabled(false);
    return;
  }
  timer.SetEnabled(false);
  if (!hook_) return;
  if (rehookCount_ < kMaxRehooks) {
    ++rehookCount_;
    hook_->RehookWindowFromScratch();
    checkExtenderTryCount_ = 0;
    timer.SetEnabled(true);
  } else {
    LogWindowEvent(L"CheckExtenderTimerNotify", L"[WARNING] Rehook count exceeded");
  }
}

void TWindowExtender::DetachWindow() {
  const RefPtr<IWindowExtender> self(this);
  // Every timer of the extender and its parts ends before the parts let the window go.
  timers_.SetWindowHandle(nullptr);
  timers_.Clear();
  checkExtenderTimer_ = nullptr;
  colorizationChangeTimer_ = nullptr;
  menuBarTimer_ = nullptr;
  menuBarRecheckTimer_ = nullptr;
  if (serviceWindow_) DestroyUtilityWindow(serviceWindow_);
  UnsubclassAppFrameInputSink();
  // The thunk stays in the window as a forwarder. A call of the window procedure that is still
  // running (a release carried out while it is nested, or a take-down from another thread) may
  // be inside the hook's CallOldProc: then the hook object lives on with the extender.
  if (hook_) {
    hook_->UnhookWindow();
    if (WindowProcNestingCount() > 0)
      retiredHook_ = std::move(hook_);
    else
      hook_.reset();
  }
  DestroySizeMoveTooltip();
  DetachParts(*triggers_);
  DetachParts(*actions_);
  if (const RefPtr<IWindowPart> part = toolbox_.Query<IWindowPart>(); part && part->IsAttached()) part->DetachWindow();
  // Children that parts left subclassed are let go on the window's thread, while it is known.
  {
    win::CriticalSectionLock lock(subclassedWindowsLock_);
    while (!subclassedWindows_.empty()) UnsubclassChildWindow(subclassedWindows_.back().first, nullptr);
    menuBarHandlers_.clear();
    menuBarSubscriptionEnabled_ = false;
    menuBarWindow_ = nullptr;
  }
  RestoreImmersiveIcons();
  // The non-invasive mark stays on the window.
  window_ = nullptr;
}

}  // namespace cadrelle::hook

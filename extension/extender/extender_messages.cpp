// The window's messages through the extender: its window procedure, the handler chain before
// and after the window's own procedure, the extender's own handling (release requests, size
// and move loops, DPI changes, colour-scheme changes) and its service window.
#include <windows.h>

#include "extension/extender/colour_scheme_change.h"
#include "extension/extender/extender_internals.h"
#include "extension/extender/window_extender.h"
#include "hookengine/detection/top_level_window.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/window_hook.h"
#include "support/menus/popup_list.h"
#include "support/os/dpi_awareness.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"

namespace cadrelle::hook {
namespace {

// A release request that finds the window procedure nested is posted again at most this
// often, then carried out all the same (every running call holds the extender).
constexpr int kMaxDetachTries = 50;
// A burst of colour-scheme changes gives one notice this long after the last.
constexpr unsigned kColourChangeDelay = 300;

// The thread's last error: when it was 0, the extender's own work leaves it 0, so a window
// procedure that reads it after a call is not misled.
class LastErrorScope {
 public:
  LastErrorScope() noexcept : wasZero_(::GetLastError() == 0) {}
  ~LastErrorScope() {
    if (wasZero_ && ::GetLastError() != 0) ::SetLastError(0);
  }
  LastErrorScope(const LastErrorScope&) = delete;
  LastErrorScope& operator=(const LastErrorScope&) = delete;

 private:
  bool wasZero_;
};

class NestingScope {
 public:
  explicit NestingScope(std::atomic<int>& nesting) noexcept : nesting_(nesting) { nesting_.fetch_add(1); }
  ~NestingScope() { nesting_.fetch_sub(1); }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  std::atomic<int>& nesting_;
};

}  // namespace

void TWindowExtender::WndProc(HWND window, WindowMessage& message) {
  if (!GetWnd()) return;
  // Declared first, so that it goes last: the extender outlives every call that runs in it,
  // also when this call carries out its release.
  const RefPtr<IWindowExtender> hold(this);
  PerMonitorDpiScope dpi;
  NestingScope nesting(windowProcNesting_);
  if (message.Msg == Messages().ServiceMessage && message.WParam == service::IsExtended) {
    message.Result = service::kExtendedAnswer;
    return;
  }
  TMessage current{message.Msg, message.WParam, message.LParam, message.Result};
  const bool handled = BeforeMessage(current);
  if (owner_) {
    if (!handled) {
      try {
        CallOriginalWndProc(current);
      } catch (...) {
      }
    }
    AfterMessage(current, handled);
    try {
      // The console's observer reports the handled state as its result.
      if (IsConsole() && ::IsWindow(window)) current.Result = handled ? 1 : 0;
    } catch (...) {
    }
  }
  message.Msg = current.Msg;
  message.WParam = current.WParam;
  message.LParam = current.LParam;
  message.Result = current.Result;
}

void TWindowExtender::CallOriginalWndProc(TMessage& message) {
  const HWND window = GetWnd();
  if (!window || !hook_) return;
  WindowMessage passed{message.Msg, message.WParam, message.LParam, message.Result};
  hook_->CallOldProc(hook_->Handle(), passed);
  message.Result = passed.Result;
}

// While a round of the chain runs, a handler that leaves the chain leaves an empty place in it
// and stays alive until the outermost round ends, when the places close: the rounds walk the
// chain by position without a reference per call, and nobody is skipped or called twice.
class TWindowExtender::ChainRound {
 public:
  explicit ChainRound(TWindowExtender& extender) noexcept : extender_(extender) { ++extender_.chainRounds_; }
  ~ChainRound() {
    if (--extender_.chainRounds_ > 0 || extender_.leftHandlers_.empty()) return;
    std::erase(extender_.messageHandlers_, nullptr);
    extender_.leftHandlers_.clear();
  }
  ChainRound(const ChainRound&) = delete;
  ChainRound& operator=(const ChainRound&) = delete;

 private:
  TWindowExtender& extender_;
};

bool TWindowExtender::BeforeMessage(TMessage& message) {
  LastErrorScope lastError;
  try {
    if (OwnBeforeMessage(message)) return true;
  } catch (...) {
  }
  bool result = false;
  try {
    // Every handler runs, also after one consumed the message; one that joins during the
    // round runs in it too.
    ChainRound round(*this);
    for (std::size_t i = 0; i < messageHandlers_.size(); ++i)
      if (IMessageHandler* handler = messageHandlers_[i].get()) result = handler->BeforeMessage(message) || result;
  } catch (...) {
  }
  return result;
}

void TWindowExtender::AfterMessage(TMessage& message, bool beforeHandled) {
  LastErrorScope lastError;
  if (message.Msg == WM_EXITSIZEMOVE) {
    inSizeMoveLoop_ = false;
  } else if (message.Msg == WM_DPICHANGED) {
    windowDpi_ = 0;
    windowNonClientDpi_ = 0;
  }
  try {
    ChainRound round(*this);
    for (std::size_t i = 0; i < messageHandlers_.size(); ++i)
      if (IMessageHandler* handler = messageHandlers_[i].get()) handler->AfterMessage(message, beforeHandled);
  } catch (...) {
  }
  try {
    OwnAfterMessage(message);
  } catch (...) {
  }
}

bool TWindowExtender::OwnBeforeMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_DESTROY:
      DestroySizeMoveTooltip();
      return false;
    case WM_SETTEXT:
      if (isApplicationFrameWindow_ && !immersiveIconsInitialized_) UpdateImmersiveIcons();
      return false;
    case WM_STYLECHANGED:
      // This browser's frame turns into a child of another frame: its rule is checked again.
      if (windowClassName_ == L"IEFrame" && !IsTopLevelAppWindow(GetWnd())) ReapplyRule();
      return false;
    case WM_ENTERSIZEMOVE:
      inSizeMoveLoop_ = true;
      return false;
    case WM_DPICHANGED:
      if (targetRectForDpiChangeValid_ && message.LParam)
        *reinterpret_cast<RECT*>(message.LParam) = targetRectForDpiChange_;
      return false;
    default:
      break;
  }
  if (message.Msg != Messages().ServiceMessage) return false;
  if (message.WParam == service::ExtenderAttached || message.WParam == service::RefreshFrameColours) {
    if (isApplicationFrameWindow_) UpdateImmersiveIcons();
  } else if (message.WParam == service::SetCursor) {
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(message.LParam)));
  } else if (message.WParam == service::ReleaseWindow) {
    OnReleaseRequest(message);
    return true;
  }
  return false;
}

void TWindowExtender::OnReleaseRequest(const TMessage& message) {
  if (windowProcNesting_.load() <= 1 || detachTryCount_ >= kMaxDetachTries) {
    CloseByOwner(static_cast<int>(static_cast<std::uint32_t>(message.LParam)));
    return;
  }
  ++detachTryCount_;
  // Back to the window whose procedure the extender is (a console window's observer).
  ::PostMessageW(hook_ ? hook_->Handle() : GetWnd(), message.Msg, message.WParam, message.LParam);
}

void TWindowExtender::CloseByOwner(int unregKind) {
  // The owner's take-down clears owner_ (Done): the call runs on a reference of its own.
  if (const RefPtr<IWindowExtenderOwner> owner = owner_)
    owner->OnClose(RefPtr<IWindowExtender>(this), unregKind);
}

void TWindowExtender::OwnAfterMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_DESTROY:
      CloseByOwner(kUnregDestroyed);
      return;
    case WM_CLOSE:
      if (IsConsole() || Host().HostIsConhost) CloseByOwner(kUnregDestroyed);
      return;
    case WM_WININICHANGE:
    case WM_THEMECHANGED:
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      if (OSFlags().IsWin10OrGreater && GetWnd() &&
          IsColourSchemeChange(message.Msg, message.LParam, ::IsWindowUnicode(GetWnd()) != FALSE))
        OnColourSchemeChanged();
      return;
    case WM_STYLECHANGING:
      // This launcher's window loses the extender's subclassing when its style changes.
      if (SameTextAscii(windowClassName_, L"LaunchUnrealUWindowsClient"))
        ::PostMessageW(GetWnd(), Messages().ServiceMessage, service::RenewSubclassing, 0);
      return;
    default:
      return;
  }
}

// The timer restarts with every change: the notice goes out once the burst is over.
void TWindowExtender::OnColourSchemeChanged() {
  if (!colorizationChangeTimer_) {
    colorizationChangeTimer_ = CreateNewTimer();
    if (!colorizationChangeTimer_) return;
    colorizationChangeTimer_->SetOnTimer([this](TTimer& timer) {
      timer.SetEnabled(false);
      ::PostMessageW(GetWnd(), Messages().ServiceMessage, service::RefreshFrameColours, 0);
    });
  }
  colorizationChangeTimer_->SetEnabled(false);
  colorizationChangeTimer_->SetInterval(kColourChangeDelay);
  colorizationChangeTimer_->SetEnabled(true);
}

void TWindowExtender::ServiceWndProc(HWND window, WindowMessage& message) {
  if (!::IsWindow(window)) return;
  const RefPtr<IWindowExtender> hold(this);
  PerMonitorDpiScope dpi;
  try {
    const bool attached = GetWnd() != nullptr;
    if (attached && timers_.ProcessMessage(message.Msg, message.WParam)) return;
    TPopupList* popups = attached ? PopupList() : nullptr;
    if (popups) {
      MenuMessage menuMessage{message.Msg, message.WParam, message.LParam, 0};
      popups->ProcessMessage(window, menuMessage);
      message.Result = menuMessage.Result;
    } else {
      message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
    }
  } catch (...) {
  }
}

}  // namespace cadrelle::hook

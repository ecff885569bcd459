#include "extension/icons/tray_icon.h"

#include <atomic>
#include <memory>

#include "extension/icons/notify_icon.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/host_switches.h"
#include "support/os/library_thread.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kTextTimeout = 100;
constexpr int kRemoveTries = 6;
constexpr char kTrayContext[] = "tray";

std::atomic<UINT> g_lastTrayIconId{0};

struct RemovalJob {
  HWND window;
  UINT id;
};

// In explorer.exe the shell's own thread may be the one that removes the icon: the removal
// runs on a thread of its own and tells the window when it succeeded.
DWORD RemoveOnLibraryThread(void* parameter) {
  std::unique_ptr<RemovalJob> job(static_cast<RemovalJob*>(parameter));
  if (RemoveNotifyIconWithRetries(job->window, job->id))
    ::PostMessageW(job->window, Messages().ServiceMessage, service::TrayIconRemoved, static_cast<LPARAM>(job->id));
  return 0;
}

}  // namespace

bool RemoveNotifyIconWithRetries(HWND window, UINT id) noexcept {
  for (int attempt = 0; attempt < kRemoveTries; ++attempt)
    if (DeleteNotifyIcon(window, id)) return true;
  return false;
}

TTrayIcon::TTrayIcon() noexcept : id_(g_lastTrayIconId.fetch_add(1) + 1) {}

void TTrayIcon::Show() {
  if (iconCreated_ || noTrayIcon_) return;
  TakeImage();
  iconCreated_ = AddNotifyIcon(OwnerWindow(), id_, icon_.get(), Messages().TrayIcon, toolTipText_);
  isHiding_ = false;
}

void TTrayIcon::Hide() {
  if (!iconCreated_) return;
  isHiding_ = true;
  const HWND window = OwnerWindow();
  if (Host().HostIsExplorer) {
    auto job = std::make_unique<RemovalJob>(RemovalJob{window, id_});
    if (StartLibraryThread(nullptr, &RemoveOnLibraryThread, job.get())) {
      job.release();  // the thread frees it
      return;
    }
  }
  // Removed here, the outcome is known at once: a notice posted for it could arrive after
  // the icon was added again and mark the new icon as gone.
  if (RemoveNotifyIconWithRetries(window, id_)) iconCreated_ = false;
}

void TTrayIcon::SetNoTrayIcon(bool value) {
  if (value == noTrayIcon_) return;
  if (value) Hide();
  noTrayIcon_ = value;
}

bool TTrayIcon::BeforeMessage(TMessage& message) {
  if (!iconCreated_) return false;
  const LibraryMessages& messages = Messages();
  if (message.Msg == messages.TrayIcon && message.WParam == id_ && !isHiding_) {
    const RefPtr<IIcon> self(this);  // a click may end the action's parts
    RefPtr<IIconOwner> owner = owner_;
    if (!owner) return true;
    const UINT mouse = LOWORD(static_cast<DWORD>(message.LParam));
    if (mouse == WM_LBUTTONDOWN) {
      if (!useDoubleClick_) owner->SetIconCaptured(true);
    } else if ((mouse == WM_LBUTTONUP && !useDoubleClick_) || (mouse == WM_LBUTTONDBLCLK && useDoubleClick_)) {
      const bool singleClick = !useDoubleClick_;
      owner->LeftMouseClick(kTrayContext, false);
      message.Result = 1;
      if (singleClick) owner->SetIconCaptured(false);
    } else if (mouse == WM_RBUTTONUP) {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      owner->PopupMenu(cursor.x, cursor.y, false);
      message.Result = 1;
    }
    return true;
  }
  if (message.Msg == messages.ServiceMessage && message.WParam == service::TrayIconRemoved &&
      message.LParam == static_cast<LPARAM>(id_)) {
    iconCreated_ = false;
    isHiding_ = true;
    return true;
  }
  return false;
}

void TTrayIcon::AfterMessage(TMessage& message, bool) {
  if (!owner_) return;
  UINT flags = 0;
  // An icon that never showed takes both when it first does.
  if (imageTaken_ && message.Msg == WM_SETTEXT) {
    toolTipText_ = GetWindowTextTimeoutW(OwnerWindow(), kTextTimeout);
    flags = NIF_TIP;
  } else if (imageTaken_ && message.Msg == WM_SETICON && message.LParam != 0) {
    SetIcon(OwnerIcon());
    flags |= NIF_ICON;
  }
  if (iconCreated_ && flags != 0) ModifyNotifyIcon(OwnerWindow(), id_, flags, icon_.get(), toolTipText_);
  const UINT taskbarCreated = Messages().TaskbarCreated;
  if (iconCreated_ && taskbarCreated != 0 && message.Msg == taskbarCreated) {
    iconCreated_ = false;
    Show();
    // A notice without a new taskbar finds the icon still there: the add is refused, yet the
    // icon shows and must still be removed later.
    if (!iconCreated_ && !noTrayIcon_)
      iconCreated_ = ModifyNotifyIcon(OwnerWindow(), id_, NIF_ICON | NIF_TIP, icon_.get(), toolTipText_);
  }
}

}  // namespace cadrelle::hook

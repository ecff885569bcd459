#include "center/core/center_tray_icon.h"

#include <algorithm>

#include "center/core/handler_window_ids.h"
#include "support/os/product_names.h"
#include "support/os/version_flags.h"

namespace cadrelle::center {
namespace {

static_assert(kTrayIconDataSize == (sizeof(void*) == 8 ? 168 : 152));

ShellNotifyIconFn g_notify = nullptr;

BOOL Notify(DWORD message, NOTIFYICONDATAW& data) noexcept {
  return g_notify ? g_notify(message, &data) : ::Shell_NotifyIconW(message, &data);
}

NOTIFYICONDATAW IconData(HWND window) noexcept {
  NOTIFYICONDATAW data{};
  data.cbSize = kTrayIconDataSize;
  data.hWnd = window;
  data.uID = kCenterTrayIconId;
  return data;
}

}  // namespace

std::wstring CenterTrayTip() { return std::wstring(kTrayTitle) + L" (" + kProductVersionText + L")"; }

HICON LoadCenterIcon() noexcept {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // Windows 2000 scales the large icon badly in the notification area; it gets the small one.
  // Not shared, so that the icon can be destroyed with the notification-area entry.
  if (OSFlags().IsWin2000)
    return static_cast<HICON>(::LoadImageA(instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                           ::GetSystemMetrics(SM_CYSMICON), LR_VGACOLOR));
  return static_cast<HICON>(::LoadImageA(instance, "MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

CenterTrayIcon::AddResult CenterTrayIcon::Add() {
  if (shown_) return AddResult::Added;
  win::Icon icon(LoadCenterIcon());
  if (!icon) return AddResult::NoIcon;
  NOTIFYICONDATAW data = IconData(window_);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayIconMessage;
  data.hIcon = icon.get();
  const std::wstring tip = CenterTrayTip();
  // The structure of the first version holds 64 characters of tip.
  const std::size_t n = std::min<std::size_t>(tip.size(), 63);
  std::copy_n(tip.data(), n, data.szTip);
  if (!Notify(NIM_ADD, data) && !Notify(NIM_MODIFY, data)) return AddResult::Refused;
  icon_ = std::move(icon);
  shown_ = true;
  return AddResult::Added;
}

void CenterTrayIcon::Remove() noexcept {
  if (!shown_) return;
  NOTIFYICONDATAW data = IconData(window_);
  Notify(NIM_DELETE, data);
  icon_.reset();
  shown_ = false;
}

void CenterTrayIcon::Forget() noexcept {
  icon_.reset();
  shown_ = false;
}

void SetShellNotifyIconForTests(ShellNotifyIconFn function) noexcept { g_notify = function; }

}  // namespace cadrelle::center

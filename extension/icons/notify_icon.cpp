#include "extension/icons/notify_icon.h"

#include <algorithm>
#include <atomic>

namespace cadrelle::hook {
namespace {

using ShellNotifyIconProc = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*);

// The hook library imports no shell32: it is loaded into every program, and only the few that
// hide a window to the notification area need the shell. Bound on first use and kept.
BOOL ShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data) noexcept {
  static std::atomic<ShellNotifyIconProc> bound{nullptr};
  ShellNotifyIconProc proc = bound.load(std::memory_order_acquire);
  if (!proc) {
    HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    if (!shell) return FALSE;
    proc = reinterpret_cast<ShellNotifyIconProc>(reinterpret_cast<void*>(::GetProcAddress(shell, "Shell_NotifyIconW")));
    if (!proc) return FALSE;
    bound.store(proc, std::memory_order_release);
  }
  return proc(message, data);
}

}  // namespace

NOTIFYICONDATAW MakeNotifyIconData(HWND window, UINT id, UINT flags, UINT callbackMessage, HICON icon,
                                   std::wstring_view tip) noexcept {
  NOTIFYICONDATAW data{};
  data.cbSize = kNotifyIconDataSize;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = flags;
  data.uCallbackMessage = callbackMessage;
  data.hIcon = icon;
  const std::size_t length = std::min(tip.size(), kNotifyTipLength);
  std::copy_n(tip.data(), length, data.szTip);
  data.szTip[length] = L'\0';
  return data;
}

bool AddNotifyIcon(HWND window, UINT id, HICON icon, UINT callbackMessage, std::wstring_view tip) noexcept {
  NOTIFYICONDATAW data = MakeNotifyIconData(window, id, NIF_MESSAGE | NIF_ICON | NIF_TIP, callbackMessage, icon, tip);
  return ShellNotifyIcon(NIM_ADD, &data) != FALSE;
}

bool ModifyNotifyIcon(HWND window, UINT id, UINT flags, HICON icon, std::wstring_view tip) noexcept {
  NOTIFYICONDATAW data = MakeNotifyIconData(window, id, flags, 0, icon, tip);
  return ShellNotifyIcon(NIM_MODIFY, &data) != FALSE;
}

bool DeleteNotifyIcon(HWND window, UINT id) noexcept {
  NOTIFYICONDATAW data = MakeNotifyIconData(window, id, 0, 0, nullptr, {});
  return ShellNotifyIcon(NIM_DELETE, &data) != FALSE;
}

}  // namespace cadrelle::hook

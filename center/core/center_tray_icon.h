#pragma once
// The center's own icon in the notification area: icon id 0 of the handler window, callback
// message kTrayIconMessage, the program's icon "MAINICON" and the tip "Cadrelle (8.15.1)".
// It is added and removed with the notification structure of the first version, which every
// shell takes.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::center {

// 152 bytes in the 32-bit build, 168 in the 64-bit one.
inline constexpr DWORD kTrayIconDataSize = NOTIFYICONDATAW_V1_SIZE;
inline constexpr UINT kCenterTrayIconId = 0;
inline constexpr wchar_t kTrayTitle[] = L"Cadrelle";

std::wstring CenterTrayTip();

// The program's icon, owned by the caller; null when the program carries none.
HICON LoadCenterIcon() noexcept;

class CenterTrayIcon {
 public:
  enum class AddResult { Added, NoIcon, Refused };

  explicit CenterTrayIcon(HWND window) noexcept : window_(window) {}
  CenterTrayIcon(const CenterTrayIcon&) = delete;
  CenterTrayIcon& operator=(const CenterTrayIcon&) = delete;
  ~CenterTrayIcon() { Remove(); }

  // Adds the icon unless it is shown. Refused: the shell is not there yet (at logon) and the
  // caller tries again later. An icon that the shell still shows although this object lost
  // track of it (a taskbar notice that came while the taskbar kept its icons) counts as added.
  AddResult Add();
  // Removes a shown icon and frees its handle.
  void Remove() noexcept;
  // The shell has lost the icon (the taskbar was created anew): not shown any more.
  void Forget() noexcept;
  bool IsShown() const noexcept { return shown_; }
  HWND Window() const noexcept { return window_; }

 private:
  HWND window_;
  win::Icon icon_;
  bool shown_ = false;
};

// Tests stand in for the shell; nil restores it.
using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);
void SetShellNotifyIconForTests(ShellNotifyIconFn function) noexcept;

}  // namespace cadrelle::center

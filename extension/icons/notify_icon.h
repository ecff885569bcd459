#pragma once
// The three calls of the notification area that the tray icon makes (Shell_NotifyIconW):
// add, modify and delete one icon of a window. Each fills a zeroed notification record of the
// size this build hands the shell: the full record in the 64-bit build, the first version
// (window, id, flags, callback message, icon and a 64-character tip) in the 32-bit build.
// Failures are answered, never raised.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <string_view>

namespace cadrelle::hook {

#if CADRELLE_BITS == 64
inline constexpr DWORD kNotifyIconDataSize = sizeof(NOTIFYICONDATAW);
#else
inline constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAW_V1_SIZE;
#endif
// The longest tip this build passes on: the tip buffer of its record, less the terminator.
inline constexpr std::size_t kNotifyTipLength =
    (kNotifyIconDataSize == NOTIFYICONDATAW_V1_SIZE ? 64 : sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t)) - 1;

// The record a call hands the shell: cbSize, window, id, flags, callback message, icon and
// the tip cut to kNotifyTipLength characters.
NOTIFYICONDATAW MakeNotifyIconData(HWND window, UINT id, UINT flags, UINT callbackMessage, HICON icon,
                                   std::wstring_view tip) noexcept;

// NIM_ADD with message, icon and tip.
bool AddNotifyIcon(HWND window, UINT id, HICON icon, UINT callbackMessage, std::wstring_view tip) noexcept;
// NIM_MODIFY of the parts the flags name (NIF_ICON, NIF_TIP).
bool ModifyNotifyIcon(HWND window, UINT id, UINT flags, HICON icon, std::wstring_view tip) noexcept;
// NIM_DELETE.
bool DeleteNotifyIcon(HWND window, UINT id) noexcept;

}  // namespace cadrelle::hook

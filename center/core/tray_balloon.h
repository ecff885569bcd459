#pragma once
// A balloon over one of the center's notification-area icons.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace cadrelle::center {

// The notification structure without the item GUID (the form every supported shell takes for
// a balloon): 936 bytes in the 32-bit build, 952 in the 64-bit one.
inline constexpr UINT kBalloonDataSize = NOTIFYICONDATAW_V2_SIZE;

// Shows the text (at most 255 characters) under the title (at most 63) as an information
// balloon of the icon (window, id) for the time-out in milliseconds; true when the shell took
// it.
bool ShowTrayBalloon(HWND window, UINT id, std::wstring_view text, std::wstring_view title, UINT timeout) noexcept;

}  // namespace cadrelle::center

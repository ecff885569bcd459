#include "center/core/tray_balloon.h"

#include <shellapi.h>

#include <algorithm>

namespace cadrelle::center {
namespace {

static_assert(kBalloonDataSize == (sizeof(void*) == 8 ? 952 : 936));

template <std::size_t N>
void CopyCapped(wchar_t (&target)[N], std::wstring_view text) noexcept {
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, target);
  target[n] = L'\0';
}

}  // namespace

bool ShowTrayBalloon(HWND window, UINT id, std::wstring_view text, std::wstring_view title, UINT timeout) noexcept {
  NOTIFYICONDATAW data{};
  data.cbSize = kBalloonDataSize;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = NIF_INFO;
  CopyCapped(data.szInfo, text);
  data.uTimeout = timeout;
  CopyCapped(data.szInfoTitle, title);
  data.dwInfoFlags = NIIF_INFO;
  return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace cadrelle::center

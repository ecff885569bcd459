#include "support/windows/window_transparency.h"

#include <algorithm>
#include <cmath>

#include "support/os/console_support.h"
#include "support/os/system_bindings.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

constexpr WPARAM kConsolePatchSetExStyle = 9;

LONG ExStyle(HWND window) noexcept { return ::GetWindowLongW(window, GWL_EXSTYLE); }

// A console window of the system's console process takes its style from the console helper.
void SetExStyle(HWND window, LONG exStyle, bool systemConsole) noexcept {
  if (systemConsole) {
    ::SendMessageW(window, ConsolePatchMessage(), kConsolePatchSetExStyle, exStyle);
  } else {
    ::SetWindowLongW(window, GWL_EXSTYLE, exStyle);
  }
}

bool IsSystemConsole(HWND window) noexcept {
  try {
    return IsCsrssConsoleWindow(window);
  } catch (...) {
    return false;
  }
}

bool IsBaseBar(HWND window) noexcept {
  try {
    return GetNormalizedClassName(window) == kBaseBarClass;
  } catch (...) {
    return false;
  }
}

}  // namespace

BYTE TransparencyToAlpha(int percent) noexcept {
  percent = std::clamp(percent, 0, 100);
  return static_cast<BYTE>((100 - percent) * 255 / 100);
}

bool SetWindowTransparency(HWND window, int percent) noexcept {
  const LONG exStyle = ExStyle(window);
  if (!(exStyle & WS_EX_LAYERED)) SetExStyle(window, exStyle | WS_EX_LAYERED, IsSystemConsole(window));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributesDyn(window, &key, &alpha, &flags)) {
    key = 0;
    flags = 0;
  }
  ::SetLayeredWindowAttributes(window, key, TransparencyToAlpha(percent), (flags & LWA_COLORKEY) | LWA_ALPHA);
  if (IsBaseBar(window)) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return true;
}

bool SetWindowTransparencyHidden(HWND window, int percent) noexcept {
  if (::IsWindowVisible(window)) return SetWindowTransparency(window, percent);
  RECT r;
  if (!::GetWindowRect(window, &r)) return SetWindowTransparency(window, percent);
  constexpr UINT kQuietMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                              SWP_DEFERERASE;
  ::SetWindowPos(window, nullptr, -(r.right - r.left) - 50, r.top, 0, 0, kQuietMove);
  ::ShowWindow(window, SW_SHOWNA);
  SetWindowTransparency(window, percent);
  ::ShowWindow(window, SW_HIDE);
  ::SetWindowPos(window, nullptr, r.left, r.top, 0, 0, kQuietMove);
  return true;
}

bool GetLayeredTransparency(HWND window, int& percent) noexcept {
  percent = 0;
  const DWORD lastError = ::GetLastError();
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributesDyn(window, &key, &alpha, &flags)) {
    if (lastError == 0) ::SetLastError(0);
    return false;
  }
  if (flags & LWA_ALPHA) percent = 100 - static_cast<int>(std::lround(alpha / 255.0 * 100.0));
  return (flags & LWA_COLORKEY) != 0;
}

int GetWindowTransparency(HWND window) noexcept {
  int percent = 0;
  GetLayeredTransparency(window, percent);
  return percent;
}

void RemoveWindowTransparency(HWND window) noexcept {
  const LONG exStyle = ExStyle(window);
  if (!(exStyle & WS_EX_LAYERED)) return;
  SetWindowTransparency(window, 0);
  SetExStyle(window, exStyle & ~WS_EX_LAYERED, IsSystemConsole(window));
}

}  // namespace cadrelle

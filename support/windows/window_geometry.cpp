#include "support/windows/window_geometry.h"

#include <cmath>

#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_services.h"

namespace cadrelle {
namespace {

DWORD Style(HWND window) noexcept { return static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)); }
DWORD ExStyle(HWND window) noexcept { return static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)); }

bool VisualStylesActive() noexcept {
  const ThemeFunctions& theme = ThemeApi();
  return ThemesAvailable() && theme.IsThemeActive && theme.IsThemeActive();
}

std::wstring CurrentStyleName() {
  std::wstring name, scheme;
  GetVisualStyleName(name, scheme);
  return name;
}

}  // namespace

bool HasWindowStyle(HWND window, DWORD bits) noexcept { return (Style(window) & bits) == bits; }
bool HasWindowExStyle(HWND window, DWORD bits) noexcept { return (ExStyle(window) & bits) == bits; }

int GetWindowShowState(HWND window) noexcept {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!::GetWindowPlacement(window, &placement)) return 0;
  switch (placement.showCmd) {
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: return 1;
    case SW_SHOWMAXIMIZED: return 2;
    default: return 0;
  }
}

int GetCaptionHeight(HWND window, int mode) noexcept {
  const DWORD style = (Style(window) & ~static_cast<DWORD>(WS_SYSMENU)) | WS_CAPTION;
  RECT r{0, 0, 0, 0};
  ::AdjustWindowRectEx(&r, style, FALSE, ExStyle(window));
  const int h = r.bottom - r.top;
  if (mode >= 2) return h;
  const int f = ::GetSystemMetrics((style & WS_THICKFRAME) ? SM_CYFRAME : SM_CYDLGFRAME);
  return mode == 0 ? h - 2 * f : h - f;
}

SIZE GetFrameSize(HWND window) noexcept {
  const bool sizable = (Style(window) & WS_THICKFRAME) != 0;
  return {::GetSystemMetrics(sizable ? SM_CXFRAME : SM_CXDLGFRAME),
          ::GetSystemMetrics(sizable ? SM_CYFRAME : SM_CYDLGFRAME)};
}

bool PointInCaptionBar(POINT point, HWND window) noexcept {
  RECT r;
  if (!::GetWindowRect(window, &r)) return false;
  const double scale = GetWindowScale(window);
  const SIZE frame = GetFrameSize(window);
  r.bottom = r.top + ScaleBy(GetCaptionHeight(window, 1), scale);
  r.top += ScaleBy(frame.cy, scale);
  r.left += ScaleBy(frame.cx, scale);
  r.right -= ScaleBy(frame.cx, scale);
  return ::PtInRect(&r, point) != FALSE;
}

SIZE GetCaptionButtonMetrics(bool param) noexcept {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  SIZE size{metrics.iCaptionWidth, metrics.iCaptionHeight};
  if (!VisualStylesActive()) return size;
  const OSFlagsRecord& flags = OSFlags();
  std::wstring style;
  try {
    style = CurrentStyleName();
  } catch (...) {
  }
  const bool aeroLite = ::CompareStringOrdinal(style.c_str(), -1, L"AeroLite", -1, TRUE) == CSTR_EQUAL;
  const bool win8x = flags.IsWin8 || flags.IsWin81;
  if (flags.IsWinVistaOrGreater) {
    if (win8x && aeroLite) {
      size.cx = static_cast<LONG>(std::lround(size.cy * 1.6));
    } else if (flags.IsWin10OrGreater && param) {
      size.cx = static_cast<LONG>(std::lround(size.cx * 1.3)) + 4;
      size.cy = static_cast<LONG>(std::lround(size.cy * 1.35)) + 4;
    }
  } else if (style.compare(0, 10, L"Aero Style") != 0) {
    size.cx = size.cy;
  }
  return size;
}

SIZE GetCaptionButtonSize(bool param) noexcept { return GetCaptionButtonMetrics(param); }

SIZE GetCaptionButtonInnerSize(bool param) noexcept {
  SIZE s = GetCaptionButtonMetrics(param);
  return {s.cx - 4, s.cy - 4};
}

SIZE GetSmallCaptionButtonInnerSize() noexcept {
  return {::GetSystemMetrics(SM_CXSMSIZE) - 4, ::GetSystemMetrics(SM_CYSMSIZE) - 4};
}

int GetCaptionButtonCount(HWND window, const std::wstring& className) noexcept {
  try {
    const std::wstring name = className.empty() ? GetWindowClassName(window) : className;
    const DWORD style = Style(window), exStyle = ExStyle(window);
    int count = ((style & WS_SYSMENU) || name == kNuiDialogClass || IsChromiumClassName(name)) ? 1 : 0;
    const bool toolWindow = (exStyle & WS_EX_TOOLWINDOW) && name != kExcel7Class;
    if (!toolWindow && count == 1) {
      if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        count = 3;
      } else if (exStyle & WS_EX_CONTEXTHELP) {
        count = 2;
      }
    }
    return count;
  } catch (...) {
    return 0;
  }
}

}  // namespace cadrelle

#pragma once
// The colours of a window's title bar, for buttons drawn as glyphs tinted to match it: from the
// system's immersive colours and accent settings, from a sampled pixel of a title bar that the
// window paints itself, or from the colours a packaged application declared. The schemes are
// functions of their inputs (ColorSchemeInputs, a sampled colour), so that tests give them any
// system state; the readers take those inputs from the system.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "extension/captionbuttons/icon_manager.h"
#include "support/os/immersive_colors.h"

namespace cadrelle::hook {

// Modes of the scheme: a window of its own, a packaged application's frame, and that frame when
// its own colours could not be read.
enum ColorSchemeMode : int { csmNormal = 0, csmApplication = 1, csmApplicationDefault = 2 };

// A colour of a packaged application's view (bytes A, R, G, B) as bytes R, G, B, A / B, G, R, A.
std::uint32_t ColorToRgba(std::uint32_t viewColor) noexcept;
std::uint32_t ColorToBgra(std::uint32_t viewColor) noexcept;
// Red in the low byte. Above build 15030 the new formula is always used.
bool IsLightColor(std::uint32_t color, bool newFormula, unsigned build) noexcept;

struct ColorSchemeInputs {
  ColorSchemeMode mode = csmNormal;
  bool win10 = true;
  unsigned build = 19045;
  bool darkWindow = false;  // the window's immersive dark-mode attribute (mode 0)
  std::array<DWORD, kImmersiveColorCount> immersive{};  // by ImmersiveColorIndex, red in the low byte
  bool colorPrevalence = false;  // DWM "ColorPrevalence"
  bool accentColorRead = false;  // DWM "AccentColor" could be read (mode 0)
  DWORD accentColor = 0;
  std::wstring appId;     // modes 1 and 2
  DWORD splashColor = 0;  // GetAppSplashBackgroundColor(appId), mode 2
};
// Before Windows 10 the scheme is left as it is.
void FillWin10ColorScheme(const ColorSchemeInputs& inputs, TWin10ColorScheme& scheme);
ColorSchemeInputs ReadColorSchemeInputs(ColorSchemeMode mode, HWND window);

// The scheme for a sampled title-bar colour (red in the low byte), from the screen or from the
// window's own rendering. False, with nothing changed, when it equals the last one.
bool ApplyPickedColor(DWORD colour, bool fromScreen, TWin10ColorScheme& scheme, DWORD& lastColour);
// The pixel at the point: of the screen, or (point in window coordinates) of the window's
// client rendering (WM_PRINTCLIENT). CLR_INVALID when it cannot be read.
DWORD ReadTitleBarPixel(bool fromScreen, HWND window, POINT point);

// A colour a packaged application declared: AppId is a package family, "!" and an application
// name (nothing is read without "!"); the value under the application's SystemAppData subkey,
// per user with the machine as fallback. REG_SZ "#" + hex digits, or a colour name (read into
// 130 characters, always terminated); REG_DWORD as it is; anything else gives false.
bool ReadAppTitleBarRegistryColor(const std::wstring& appId, const std::wstring& subKey, const std::wstring& value,
                                  std::uint32_t& colour);
// The application's splash-screen background (red and blue swapped), else the accent colour.
DWORD GetAppSplashBackgroundColor(const std::wstring& appId);

}  // namespace cadrelle::hook

#pragma once
// Colours of the system's immersive colour set (accent and chrome colours of Windows 8 and
// later), read through unnamed uxtheme exports.
#include <windows.h>

namespace cadrelle {

enum ImmersiveColorIndex : int {
  kImmersiveNone = 0,
  kImmersiveSystemAccentLight1,
  kImmersiveSystemAccentLight2,
  kImmersiveSystemAccentLight3,
  kImmersiveSystemAccent,
  kImmersiveSystemAccentDark1,
  kImmersiveSystemAccentDark2,
  kImmersiveSystemAccentDark3,
  kImmersiveLightInlineErrorText,
  kImmersiveApplicationBackground,
  kImmersiveDarkBaseHigh,
  kImmersiveDarkListLow,
  kImmersiveDarkListMedium,
  kImmersiveDarkChromeTaskbarBase,
  kImmersiveDarkChromeLow,
  kImmersiveDarkChromeMedium,
  kImmersiveDarkChromeHigh,
  kImmersiveLightBaseHigh,
  kImmersiveLightListLow,
  kImmersiveLightListMedium,
  kImmersiveLightChromeTaskbarBase,
  kImmersiveLightChromeBlackLow,
  kImmersiveLightChromeWhite,
  kImmersiveSaturatedPrimaryText,
  kImmersiveSaturatedAltTabBackground,
  kImmersiveSaturatedAltTabHoverRect,
  kImmersiveColorCount
};

const wchar_t* ImmersiveColorName(int index) noexcept;
// The colour as the system gives it (red in the low byte); 0 for every failure.
DWORD GetImmersiveColor(int index) noexcept;
// Forgets the cached colour types (after the theme bindings changed).
void ResetImmersiveColorTypes() noexcept;

}  // namespace cadrelle

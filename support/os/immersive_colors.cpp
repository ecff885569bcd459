#include "support/os/immersive_colors.h"

#include <array>
#include <atomic>

#include "support/os/dynamic_export.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

constexpr const wchar_t* kNames[kImmersiveColorCount] = {
    L"",
    L"ImmersiveSystemAccentLight1",
    L"ImmersiveSystemAccentLight2",
    L"ImmersiveSystemAccentLight3",
    L"ImmersiveSystemAccent",
    L"ImmersiveSystemAccentDark1",
    L"ImmersiveSystemAccentDark2",
    L"ImmersiveSystemAccentDark3",
    L"ImmersiveLightInlineErrorText",
    L"ImmersiveApplicationBackground",
    L"ImmersiveDarkBaseHigh",
    L"ImmersiveDarkListLow",
    L"ImmersiveDarkListMedium",
    L"ImmersiveDarkChromeTaskbarBase",
    L"ImmersiveDarkChromeLow",
    L"ImmersiveDarkChromeMedium",
    L"ImmersiveDarkChromeHigh",
    L"ImmersiveLightBaseHigh",
    L"ImmersiveLightListLow",
    L"ImmersiveLightListMedium",
    L"ImmersiveLightChromeTaskbarBase",
    L"ImmersiveLightChromeBlackLow",
    L"ImmersiveLightChromeWhite",
    L"ImmersiveSaturatedPrimaryText",
    L"ImmersiveSaturatedAltTabBackground",
    L"ImmersiveSaturatedAltTabHoverRect",
};

// Colour type + 1; 0 while not looked up.
std::array<std::atomic<int>, kImmersiveColorCount> g_types{};

using TypeFromName = int(WINAPI*)(const wchar_t*);
using UserColorSet = DWORD(WINAPI*)(BOOL, BOOL);
using ColorFromSet = DWORD(WINAPI*)(DWORD, DWORD, BOOL, DWORD);
using UserPreference = HRESULT(WINAPI*)(DWORD*, BOOL);
using ColorFromPreference = DWORD(WINAPI*)(DWORD*, DWORD, BOOL, DWORD);

}  // namespace

const wchar_t* ImmersiveColorName(int index) noexcept {
  return index >= 0 && index < kImmersiveColorCount ? kNames[index] : L"";
}

void ResetImmersiveColorTypes() noexcept {
  for (auto& t : g_types) t.store(0);
}

DWORD GetImmersiveColor(int index) noexcept {
  const OSFlagsRecord& flags = OSFlags();
  if (!flags.IsWin8OrGreater || index < 0 || index >= kImmersiveColorCount) return 0;
  int type = g_types[index].load() - 1;
  if (type == -1) {
    auto typeFromName = As<TypeFromName>(ThemeFunction("#96"));
    if (!typeFromName) return 0;
    type = typeFromName(kNames[index]);
    if (type == -1) return 0;
    g_types[index].store(type + 1);
  }
  if (flags.IsWin8) {
    auto userSet = As<UserColorSet>(ThemeFunction("#98"));
    auto fromSet = As<ColorFromSet>(ThemeFunction("#95"));
    if (!userSet || !fromSet) return 0;
    return fromSet(userSet(FALSE, TRUE), static_cast<DWORD>(type), FALSE, 1);
  }
  auto preference = As<UserPreference>(ThemeFunction("#120"));
  auto fromPreference = As<ColorFromPreference>(ThemeFunction("#121"));
  if (!preference || !fromPreference) return 0;
  DWORD pref[2] = {0, 0};
  preference(pref, FALSE);
  return fromPreference(pref, static_cast<DWORD>(type), FALSE, 1);
}

}  // namespace cadrelle

#pragma once
// The balloons over the center's icon: the welcome on the first run, the notice after an
// update was installed, and the notice of a newer version ready to install. What was shown is
// remembered per user under the center's settings key ("BaloonShown", "LastShownVersion").
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace cadrelle::center {

// "SOFTWARE\Tarnwell\Cadrelle\Command Center" (per user).
std::wstring CenterSettingsKey();

// Title "Cadrelle", 30 s; true when the shell took it.
bool ShowCenterBalloon(HWND window, std::wstring_view text) noexcept;

enum class StartupBalloon { None, Welcome, Installed };
// The welcome when it was never shown (the flag missing or false), else the installed notice
// when the last version shown is missing or older than this one.
StartupBalloon ChooseStartupBalloon(std::optional<bool> balloonShown, const std::optional<std::wstring>& lastShownVersion);

// After the icon was added: shows the balloon ChooseStartupBalloon picks from the registry and
// records what it showed.
void ShowStartupBalloon(HWND window);

// The language text of the id with "%s" replaced by the version text.
std::wstring VersionBalloonText(std::wstring_view id, std::wstring_view defaultText, std::wstring_view version);
std::wstring NewVersionAvailableText(std::wstring_view version);

}  // namespace cadrelle::center

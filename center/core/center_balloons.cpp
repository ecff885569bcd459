#include "center/core/center_balloons.h"

#include "center/core/center_tray_icon.h"
#include "center/core/tray_balloon.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "foundation/languages/multi_languages.h"
#include "support/os/product_names.h"

namespace cadrelle::center {
namespace {

constexpr UINT kBalloonTimeout = 30000;
constexpr wchar_t kBalloonShownValue[] = L"BaloonShown";  // spelled as stored since the first version
constexpr wchar_t kLastShownVersionValue[] = L"LastShownVersion";

constexpr wchar_t kWelcomeText[] =
    L"%appname% is running. Double-click this icon to configure it, right-click it for more commands.";
constexpr wchar_t kInstalledText[] = L"%appname% %%s has been installed successfully.";
constexpr wchar_t kAvailableText[] =
    L"%appname% %%s is available. It will be installed at your next logon; click here to install it now.";

}  // namespace

std::wstring CenterSettingsKey() { return std::wstring(kRegistryRoot) + L"\\Command Center"; }

bool ShowCenterBalloon(HWND window, std::wstring_view text) noexcept {
  return ShowTrayBalloon(window, kCenterTrayIconId, text, kTrayTitle, kBalloonTimeout);
}

std::wstring VersionBalloonText(std::wstring_view id, std::wstring_view defaultText, std::wstring_view version) {
  std::wstring text = GetLanguageString(id, defaultText);
  const std::size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, version);
  return text;
}

std::wstring NewVersionAvailableText(std::wstring_view version) {
  return VersionBalloonText(L"AppCCBalloon_NewVersionAvailable_Text", kAvailableText, version);
}

StartupBalloon ChooseStartupBalloon(std::optional<bool> balloonShown, const std::optional<std::wstring>& lastShownVersion) {
  if (!balloonShown.value_or(false)) return StartupBalloon::Welcome;
  // An unreadable version text packs to 0, older than any.
  if (!lastShownVersion || VersionTextToInt(*lastShownVersion, 0) < VersionTextToInt(kProductVersionText, 0))
    return StartupBalloon::Installed;
  return StartupBalloon::None;
}

void ShowStartupBalloon(HWND window) {
  const std::wstring key = CenterSettingsKey();
  std::optional<bool> shown;
  if (bool value = false; RegistryReadBool(HKEY_CURRENT_USER, key, kBalloonShownValue, value)) shown = value;
  std::optional<std::wstring> last;
  if (std::wstring value; RegistryReadString(HKEY_CURRENT_USER, key, kLastShownVersionValue, value)) last = value;
  switch (ChooseStartupBalloon(shown, last)) {
    case StartupBalloon::Welcome:
      ShowCenterBalloon(window, GetLanguageString(L"AppCCBalloon_Text", kWelcomeText));
      RegistryWriteBool(HKEY_CURRENT_USER, key, kBalloonShownValue, true);
      break;
    case StartupBalloon::Installed:
      ShowCenterBalloon(window, VersionBalloonText(L"AppCCBalloon_NewVersionInstalled_Text", kInstalledText,
                                                   kProductVersionText));
      break;
    case StartupBalloon::None:
      return;
  }
  RegistryWriteString(HKEY_CURRENT_USER, key, kLastShownVersionValue, kProductVersionText);
}

}  // namespace cadrelle::center

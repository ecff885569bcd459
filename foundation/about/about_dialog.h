#pragma once
// The About box (dialog resource "ABOUT_DIALOG"): product name, version, the maker's notice,
// links to the web site and to support, and a button that starts a manual update check. One
// at a time: a second request activates the open box.
#include <windows.h>

#include <functional>
#include <string>

namespace cadrelle {

struct AboutDialogParams {
  std::wstring dialogCaption;
  std::wstring productName;
  std::wstring versionText;
  std::wstring checkForUpdatesText;
  std::wstring noticeText;
  std::wstring rightsText;
  std::wstring webLink;
  std::wstring supportAddress;
  std::wstring closeText;
  // The update check, started with the box as its owner.
  std::function<void(HWND dialog)> checkForUpdates;
};

// The maker's addresses the box shows.
inline constexpr wchar_t kMakerWebLink[] = L"https://www.tarnwell.example/";
inline constexpr wchar_t kMakerSupportAddress[] = L"support@tarnwell.example";

// The texts in the user's language.
AboutDialogParams DefaultAboutParams();

// Runs the box modally over the parent; returns when it closes (at once when one is open,
// which is then activated).
void ShowAboutDialog(HWND parent, AboutDialogParams params);
HWND OpenAboutDialog();

// Replaces the opening of the web page and the mail link (tests); empty restores it.
void SetAboutLinkOpener(std::function<void(const std::wstring& target)> opener);

// Identifiers of the box's items.
inline constexpr int kAboutProductItem = 1000;
inline constexpr int kAboutVersionItem = 1001;
inline constexpr int kAboutNoticeItem = 1002;
inline constexpr int kAboutRightsItem = 1003;
inline constexpr int kAboutWebItem = 1004;
inline constexpr int kAboutSupportItem = 1005;
inline constexpr int kAboutCheckItem = 1008;
inline constexpr int kAboutLogoItem = 1011;

}  // namespace cadrelle

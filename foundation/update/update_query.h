#pragma once
// The question the update check asks the maker's server and how its answer is read: the query
// URL, the reply's keys, which version is offered, and what of the reply may be trusted as a
// folder name or a link.
#include <string>
#include <string_view>

namespace cadrelle {

// The flags of one check.
inline constexpr unsigned kUpdateInteractive = 0x02;       // manual, its dialog shown from the start
inline constexpr unsigned kUpdateWithoutAsking = 0x04;     // automatic: download a release unasked
inline constexpr unsigned kUpdateBetas = 0x10;             // a newer beta is offered too
inline constexpr unsigned kUpdateConfirmBeta = 0x20;       // automatic: ask before a beta
inline constexpr unsigned kUpdateCenterAtLogon = 0x40;     // the center takes the setup at log-on

// The folder (a URL ending in "/") in front of "checkupdates2.php": the setting "UpdateServer"
// of the product key (HKEY_LOCAL_MACHINE) when it holds an http or https URL, else the maker's.
inline constexpr wchar_t kUpdateServerValue[] = L"UpdateServer";
std::wstring UpdateServerFolder();

// The query; `mode` "manual" or "auto", or empty for the link the user may open by hand (no
// mode and no installation time stamp).
std::wstring BuildUpdateCheckURL(std::wstring_view mode);

// A version text the reply offers names a folder of the updates folder: a letter or digit,
// then up to 31 letters, digits, blanks, ".", "+" or "-", and no "..".
bool IsValidVersionFolderName(std::wstring_view text);
// Only http and https links of the reply are opened; any other text is merely shown.
bool IsOpenableLink(std::wstring_view link);

// What the reply offers this program (own version `ownVersion`) under the flags.
struct UpdateOffer {
  bool readable = false;        // the reply held at least one key-value pair
  std::wstring version;         // the offered version; empty when none is newer
  bool beta = false;
  std::wstring link;            // the offered version's page
  std::wstring setupUrl;
  std::wstring additionalInfo;
};
UpdateOffer ReadUpdateReply(std::wstring_view reply, unsigned flags, std::wstring_view ownVersion);

}  // namespace cadrelle

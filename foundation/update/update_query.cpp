#include "foundation/update/update_query.h"

#include "foundation/app/app_routines.h"
#include "foundation/app/installation_time_stamp.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/text_routines.h"
#include "support/os/product_names.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr wchar_t kMakerUpdateFolder[] = L"https://www.tarnwell.example/update/";

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// A value from the registry inside the query, its UTF-8 bytes escaped, so that it cannot add
// keys of its own.
std::wstring QueryValue(std::wstring_view value) { return AnsiToWide(EscapeQueryValue(WideToUtf8(value))); }

}  // namespace

bool IsOpenableLink(std::wstring_view link) {
  return StartsWithNoCase(link, L"http://") || StartsWithNoCase(link, L"https://");
}

std::wstring UpdateServerFolder() {
  std::wstring folder;
  if (!RegistryReadString(HKEY_LOCAL_MACHINE, kRegistryRoot, kUpdateServerValue, folder) || !IsOpenableLink(folder))
    return kMakerUpdateFolder;
  if (folder.back() != L'/') folder += L'/';
  return folder;
}

std::wstring BuildUpdateCheckURL(std::wstring_view mode) {
  std::wstring version = kProductVersionText;
  for (wchar_t& c : version) {
    if (c == L' ') c = L'+';
  }
  std::wstring url = UpdateServerFolder() + L"checkupdates2.php?product=" + kProductAbbreviation + L"&version=" + version;
  if (const auto affiliate = GetAffiliateID(); affiliate && !affiliate->empty())
    url += L"&aff=" + QueryValue(*affiliate);
  if (!mode.empty()) {
    url += L"&mode=" + std::wstring(mode);
    if (const std::wstring stamp = AnsiToWide(ReadInstallationTimeStamp()); !stamp.empty())
      url += L"&installtimestamp=" + QueryValue(stamp);
  }
  return url;
}

bool IsValidVersionFolderName(std::wstring_view text) {
  auto alnum = [](wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
  if (text.empty() || text.size() > 32 || !alnum(text.front())) return false;
  for (wchar_t c : text) {
    if (!alnum(c) && c != L' ' && c != L'.' && c != L'+' && c != L'-') return false;
  }
  return text.find(L"..") == std::wstring_view::npos;
}

UpdateOffer ReadUpdateReply(std::wstring_view reply, unsigned flags, std::wstring_view ownVersion) {
  UpdateOffer offer;
  TTwoArrayOfString rows;
  if (SplitNameValueList(reply, rows, L'\\', L'=') == 0) return offer;
  offer.readable = true;
  auto value = [&](std::wstring_view key) {
    std::wstring text;
    FindPairValue(rows, key, text);
    return text;
  };
  const std::int32_t own = VersionTextToInt(ownVersion, 0);
  const std::wstring releaseText = value(L"version");
  const std::wstring betaText = value(L"latest_beta");
  const std::int32_t release = releaseText.empty() ? 0 : VersionTextToInt(releaseText, 0);
  const std::int32_t beta = betaText.empty() ? 0 : VersionTextToInt(betaText, 0);
  if (own < release) {
    offer.version = releaseText;
    offer.link = value(L"product_page");
    offer.setupUrl = value(L"release_setup_url");
  }
  if ((flags & kUpdateBetas) && own < beta && release < beta) {
    offer.version = betaText;
    offer.link = value(L"beta_page");
    offer.setupUrl = value(L"beta_setup_url");
    offer.beta = true;
  }
  offer.additionalInfo = value(L"additional_info");
  return offer;
}

}  // namespace cadrelle

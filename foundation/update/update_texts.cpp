#include "foundation/update/update_texts.h"

#include <array>
#include <utility>

#include "foundation/languages/multi_languages.h"
#include "foundation/languages/text_format.h"

namespace cadrelle {
namespace {

// As the language file writes them: macros expand, "%%s" becomes the placeholder.
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 18> kDefaults{{
    {L"CUF_Caption", L"Checking for updates"},
    {L"CUF_Status", L"Update Status"},
    {L"CUF_Initializing", L"Initializing"},
    {L"CUF_NotUpdated", L"You have the most recent version of %appname%."},
    {L"CUF_Updated",
     L"%appname% version %%s is available for downloading.\nPlease click the following link to see this "
     L"version's description\n(will be opened in your default web browser):"},
    {L"CUF_BetaUpdate",
     L"%appname% version %%s is available for downloading.\nPlease note this is beta version, so it might not be "
     L"as reliable as a stable release.\n\nPlease click the following link to see this version's description\n(will "
     L"be opened in your default web browser):"},
    {L"CUF_AdditionalInfo", L"Additional information"},
    {L"CUF_NetworkError",
     L"Error occurred during the update process%%s.\n\nIf your firewall/proxy prevents %appname% from checking for "
     L"updates then please click the following link\n(will be opened in your default web browser):"},
    {L"CUF_UpdateError",
     L"Error occurred during the update: %%s.\n\nYou can try to download and install it manually from the "
     L"following link\n(will be opened in your default web browser):"},
    {L"CUF_BrokenFile", L"Installation file is broken"},
    {L"CUF_InvalidVersion", L"the server offered a version whose name cannot be used"},
    {L"CUF_UpdatePending",
     L"%appname% %%s is downloaded and will be installed when you log into the system next time."},
    {L"CUF_CheckForUpdates", L"Check for Updates"},
    {L"BC_UpdateNow", L"Update now"},
    {L"BC_Close", L"Close"},
    {L"BC_Cancel", L"Cancel"},
    {L"BC_OK", L"OK"},
    {L"CUF_Settings", L"Settings"},
}};

// "\n" in a language text marks a line break.
std::wstring LineBreaks(std::wstring text) {
  for (std::size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 2))
    text.replace(at, 2, L"\r\n");
  std::wstring result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) result += L'\r';
    result += text[i];
  }
  return result;
}

}  // namespace

std::wstring UpdateText(std::wstring_view id) {
  std::wstring_view fallback = id;
  for (const auto& [name, text] : kDefaults) {
    if (name == id) fallback = text;
  }
  return LineBreaks(GetLanguageString(id, fallback));
}

std::wstring UpdateText(std::wstring_view id, std::wstring_view argument) {
  return FormatText(UpdateText(id), {argument});
}

}  // namespace cadrelle

#include "foundation/net/net_texts.h"

#include <array>
#include <utility>

#include "foundation/base/version_names.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/net/wininet_binding.h"
#include "support/text/encoding.h"

namespace cadrelle::net {
namespace {

// English defaults of the language file's texts (the file doubles "%" before "s").
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 17> kDefaults{{
    {L"CUF_InitFailed", L"Initialization failed"},
    {L"ICS_ResolvingName", L"Resolving name"},
    {L"ICS_NameResolved", L"Name resolved"},
    {L"ICS_Connecting", L"Connecting"},
    {L"ICS_Connected", L"Connected"},
    {L"ICS_Requesting", L"Sending request"},
    {L"ICS_RequestSent", L"Request sent"},
    {L"ICS_ReceivingData", L"Receiving data: %%s bytes"},
    {L"ICS_ClosingConnection", L"Closing connection"},
    {L"ICS_ConnectionClosed", L"Connection closed"},
    {L"ICS_RequestComplete", L"Request complete"},
    {L"ICS_Redirected", L"Redirected"},
    {L"ICS_StatusCode", L"The server responded %%s"},
    {L"ICS_TooLarge", L"The download is larger than %%s bytes"},
    {L"ICS_Refused", L"Refused to connect without encryption: %%s"},
    {L"ICS_Aborted", L"The download was aborted"},
    {L"ICS_TimedOut", L"The download took too long"},
}};

}  // namespace

std::wstring NetText(std::wstring_view id, std::wstring_view argument) {
  std::wstring_view fallback = id;
  for (const auto& [name, text] : kDefaults) {
    if (name == id) fallback = text;
  }
  std::wstring text = GetLanguageString(id, fallback);
  // Without a language file the default stands unexpanded, its "%%s" still doubled.
  if (const std::size_t at = text.find(L"%%s"); at != std::wstring::npos) {
    text.replace(at, 3, argument);
  } else if (const std::size_t at1 = text.find(L"%s"); at1 != std::wstring::npos) {
    text.replace(at1, 2, argument);
  }
  return text;
}

std::string WinInetErrorText(DWORD code) {
  if (!WinInetLoaded()) return WideToAnsi(NetText(L"CUF_InitFailed"));
  char buffer[1001] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, WinInetModule(),
                                        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1000, nullptr);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = "WinInet error " + std::to_string(code);
  return text;
}

std::string GetUserAgentText() {
  std::string shortName, fullText;
  GetWindowsVersionNames(shortName, fullText);
  return "Cadrelle/8.15 (Windows NT " + fullText + ")";
}

bool IsInternetOnline() {
  DWORD flags = 0;
  return DynInternetGetConnectedState(&flags, 0) && !(flags & INTERNET_CONNECTION_OFFLINE);
}

}  // namespace cadrelle::net

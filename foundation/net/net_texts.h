#pragma once
// The texts of downloads and uploads: WinInet's error messages, the progress texts in the
// user's language and the user agent.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle::net {

// The language text of that id with its English default; "%s" (written "%%s" in the language
// file) is replaced by `argument` when one is given.
std::wstring NetText(std::wstring_view id, std::wstring_view argument = {});

// WinInet not loaded: the text "CUF_InitFailed". Otherwise the message of that code from the
// loaded library's message table (user default language, at most 1000 characters, inserts
// ignored), or "WinInet error <code>" where the table has none (Wine's library has none),
// so that a failure never reads as an empty text.
std::string WinInetErrorText(DWORD code);

// "Cadrelle/8.15 (Windows NT " + the full Windows version text + ")".
std::string GetUserAgentText();

// InternetGetConnectedState succeeds and does not report INTERNET_CONNECTION_OFFLINE.
bool IsInternetOnline();

}  // namespace cadrelle::net

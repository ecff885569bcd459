#pragma once
// Routines by which the center and the configuration program talk to the center and to each
// other without a window of their own, compare version texts, open the product's web pages
// and expand a few path macros.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/messenger/wire_format.h"

namespace cadrelle {

// Codes of the center's command receiver sent by the programs.
inline constexpr std::int32_t kCenterCommandReload = 2;   // data: optional new config folder
inline constexpr std::int32_t kCenterCommandUnload = 3;
inline constexpr std::int32_t kCenterCommandOptions = 4;  // data: reload flags as decimal text
inline constexpr std::int32_t kCenterCommandSuspend = 10;
inline constexpr std::int32_t kCenterCommandResume = 11;
inline constexpr std::int32_t kCenterCommandFetchContext = 12;  // answer: the pending UI context

// Sends a command to the center's default receiver; no reply is awaited and a command to a
// center that is not running is lost. Goes through the configuration program's messenger
// client when one exists, otherwise straight to the center's server window.
void SendCenterCommand(std::int32_t code, std::string_view data,
                       messenger::ServerInstance instance = messenger::ServerInstance::kMain);

// Signalled while the center runs and is not suspended (manual reset).
inline constexpr wchar_t kCenterRunningEventName[] =
    L"Local\\{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}_IsCCRunningEvent";

// True while the center runs and is not suspended (its running event is signalled).
bool IsCenterRunning();
// Another process holds the center's (the configuration program's) single-instance section.
bool IsCenterInstanceActive();
bool IsConfigInstanceActive();
// Center only: creates the running event (manual reset, not signalled) at start-up, and
// signals or resets it as the center runs, suspends and resumes.
bool CreateCenterRunningEvent();
void SetCenterRunningEvent(bool running);

// Packs a version text so that numbers compare in version order: up to four numbers (each
// modulo 256, at most 63) and a suffix alpha N, beta N or rc N; a release sorts after all of
// them. Default when a suffix number cannot be read.
std::int32_t VersionTextToInt(std::wstring_view text, std::int32_t defaultValue);

void OpenURL(const std::wstring& url);
std::wstring GetDefaultBrowserPath();
// Every ":" becomes "%3A", then every "/" becomes "%2F".
std::wstring EscapeURLPath(std::wstring_view text);
// A link into the product's web site; kind 0 home, 1 product page, 4 beta page, 5 download
// page, 9 the source itself; empty for any other kind.
std::wstring BuildProductWebLink(int kind, const std::wstring& source,
                                 const std::wstring& productName);
void OpenProductWebPage(int kind, const std::wstring& source);
std::optional<std::wstring> GetAffiliateID();
// "%program_path%", "%program_lng_path%" and "%program_skin_path%" as whole texts; anything
// else unchanged.
std::wstring ExpandPathMacro(const std::wstring& text);
// Doubles every "\" and puts "\" before "{" and "}" (values inside object descriptors).
std::wstring EscapeBOMText(std::wstring_view text);
bool IsDebuggerPresentDynamic();

// Folder of the running program, with a trailing backslash.
std::wstring ProgramFolder();

}  // namespace cadrelle

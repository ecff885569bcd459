#pragma once
// Which files of the configuration folder a backup takes, and how their names travel in the
// archive. A name is a path relative to the configuration folder, "\" between folder and file.
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

struct BackupPattern {
  const wchar_t* folder;  // relative folder, "" for the configuration folder itself
  const wchar_t* mask;
};

// In the order the archive stores them: the product's options and rules ("*.ini"), the data
// files of the modules that share the folder, the registry redirection ("RegistryRedirection"),
// the event logs ("*Events.log"), and the modules' launcher shortcuts.
inline constexpr BackupPattern kBackupPatterns[] = {
    {L"", L"*.ini"},
    {L"", L"*.xml"},
    {L"", L"*.dat"},
    {L"", L"*.lnk"},
    {L"Templates", L"*.ini"},
    {L"Icons", L"*.ico"},
    {L"RegistryRedirection", L"*.ini"},
    {L"", L"*Events.log"},
    {L"Launchers", L"*.lnk"},
};

// Names a backup stores besides the configuration files.
inline constexpr wchar_t kRegistryDumpName[] = L"regdump.bxml";
inline constexpr wchar_t kMonitorReportName[] = L"monitors.log";

// The leftovers of a restore carry these after their extension.
inline constexpr wchar_t kRestoredSuffix[] = L" Restored";
inline constexpr wchar_t kReplacedSuffix[] = L" Replaced";

// A name the file system could take as a generated short name: a "~" in a name of at most
// eight characters, optionally followed by a dot and at most three. (Windows makes them as
// "WINDOW~1.INI", Wine as "WINDO~AB.INI"; either opens the file whose long name it stands for.)
bool HasShortNameForm(std::wstring_view name);

// "*" and "?" wildcards, without regard to case.
bool MatchesFileMask(std::wstring_view name, std::wstring_view mask);

// The files of one pattern, sorted without regard to case: folders, restore leftovers and names
// in a short name's form are left out; each as relativeFolder + "\" + name (or the bare name without a folder).
std::vector<std::wstring> ListFilesForBackup(const std::wstring& folder, const std::wstring& relativeFolder,
                                             const std::wstring& mask);
// Every pattern's files in pattern order.
std::vector<std::wstring> ListConfigFilesForBackup(const std::wstring& configFolder);
// Drops the names that equal the file name of an extra file (without regard to case).
void RemoveListedFileNames(std::vector<std::wstring>& names, const std::vector<std::wstring>& extraFiles);

// A name whose extension is ".lnk" (any case) ends in "_lnk" instead; others unchanged.
std::wstring EncodeLinkFileName(const std::wstring& name);
// A name ending in "_lnk" (any case) gets its "_" back as "."; others unchanged.
std::wstring DecodeLinkFileName(const std::wstring& name);

// An archive entry a restore may write (already with "\" between folders): no leading "\",
// no ":", no empty or ".." part, at most one folder, no part in a short name's form, and a name
// some backup stores (a pattern's file, link names decoded, or the registry dump, the monitor
// report or "systeminfo.log").
bool IsBackupEntryName(const std::wstring& name);

}  // namespace cadrelle

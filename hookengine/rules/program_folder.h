#pragma once
// The program folder that the service mapping publishes decides from where every hooked
// process loads the regular-expression library. The mapping's name is known to every process
// of the session, so the folder is used only when it is the folder of the running center's
// own executable; otherwise caption patterns stay off (no fallback to the host's folder).
#include <string>
#include <string_view>

namespace cadrelle::hook {

// True when published is an absolute local folder ("X:\..." without "." or ".." parts,
// forward slashes or control characters, at most 260 characters) and names the folder of the
// executable at centerExePath (letter case ignored, long and short forms alike).
bool IsCenterProgramFolder(std::wstring_view published, std::wstring_view centerExePath);

// The published folder when IsCenterProgramFolder holds for the executable of the process
// behind the trusted messenger server window of the main center; empty otherwise.
std::wstring TrustedProgramFolder(std::wstring_view published);

// Points the regular-expression binding at the trusted folder, or at none; true when the
// folder was trusted. A library already loaded stays loaded (it was trusted when it loaded).
bool AdoptPublishedProgramFolder(std::wstring_view published);

}  // namespace cadrelle::hook

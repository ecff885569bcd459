#pragma once
// The center program doubles as a command-line tool: most verbs change a setting or pass a
// command to the running center and end at once, without starting a second center.
#include <optional>
#include <string>
#include <vector>

namespace cadrelle::center {

// The parameters after the program name (ParamStrW 1, 2, ...).
std::vector<std::wstring> CenterCommandLineParameters();

// True when the run ends now; false when the center starts. The verb is the first parameter
// in any case; none, or one that is not known, starts the center.
bool HandleCenterCommandLine(const std::vector<std::wstring>& parameters);

// The switch by which tests of the whole system start the center ("-test_queries", anywhere
// after the program name, any case): the window registry then answers read-only queries.
inline constexpr wchar_t kTestQueriesSwitch[] = L"-test_queries";
bool HasTestQueriesSwitch();

// The switch by which tests shorten the automatic update check ("-test_update_check_ms=N",
// anywhere after the program name): its first check and its retry after a failure come N
// milliseconds after they are planned. Nothing without it (or with a value that is no
// number from 1 to 600000).
inline constexpr wchar_t kTestUpdateCheckSwitch[] = L"-test_update_check_ms=";
std::optional<unsigned> TestUpdateCheckDelay();

// Verb "C": a file stands for its folder. With a running center: it reloads from the folder
// (from its own when the argument names none) and true. Otherwise an existing folder becomes
// the configuration folder of this run (not saved) and false.
bool SetConfigFolderArgument(const std::wstring& argument);

}  // namespace cadrelle::center

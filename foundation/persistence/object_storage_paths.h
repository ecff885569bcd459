#pragma once
// Where the files that documents name for object-model nodes ("ownstorage", "partial_load")
// may be. Documents reach the programs by restore and by exchange between users, so a path
// inside one must not lead the programs to read or write files elsewhere on the machine.
#include <optional>
#include <string>
#include <string_view>

namespace cadrelle {

// The path to open for a file a document names:
// - "res:" paths (the program's built-in documents) as they are;
// - a plain file name ("WindowRules.ini"), or a full path whose folder is the configuration
//   folder, as that file in the configuration folder (ConfigFolder()).
// Anything else (other folders, sub-folders, "..", drives, "%" macros, device names), and a
// plain name while the configuration folder is not yet known, gives nothing and writes one
// line to the event log. Never depends on the process's current folder.
std::optional<std::wstring> ResolveObjectStoragePath(std::string_view text);

bool IsResourceStoragePath(std::string_view text);

}  // namespace cadrelle

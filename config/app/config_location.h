#pragma once
// The configuration program's settings folder. The registry value "ConfigFilesLocation"
// chooses it as for the center, except that a text naming a folder that does not exist (or
// an empty text) means the per-user data folder here, not the program folder: a removed
// folder must not send the user's settings next to the program.
#include <string>
#include <string_view>

namespace cadrelle::config {

// "1" the program folder, "2" the common and "3" the per-user product data folder, any other
// existing folder itself, anything else the per-user folder; the program folder when the
// result is no existing folder. With a trailing backslash.
std::wstring ResolveConfigFolder(std::wstring_view location, const std::wstring& programFolder);
std::wstring GetConfigFolder();

}  // namespace cadrelle::config

#pragma once
// Folder and environment helpers of the programs.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <string_view>

namespace cadrelle {

// The temporary folder with a trailing backslash; empty when the system cannot give it.
std::wstring GetTempFolder();
// The path exists and is a directory.
bool FolderExists(std::wstring_view path);
// Expands %NAME% references; the input unchanged when expansion fails.
std::wstring ExpandEnvStr(std::wstring_view text);

// A shell item list saved in the shell's stream format, as upper-case hex; empty on failure.
std::string IDListToHex(PCIDLIST_ABSOLUTE idList);
// The reverse; none on failure. The caller frees the list with CoTaskMemFree.
PIDLIST_ABSOLUTE HexToIDList(std::string_view hex);

}  // namespace cadrelle

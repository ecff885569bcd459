#pragma once
// A library of the same file name as ours, loaded from another folder by some process of our
// logon session, keeps Windows from loading ours into that process (and into others that
// resolve the name to the loaded one) until the user logs on again.
#include <string>

namespace cadrelle::center {

// True when a process of this logon session has loaded a module whose file name equals that
// of `path` from another full path (both compared without regard to case, in their long
// forms). Processes that cannot be opened or whose modules cannot be listed are skipped.
bool FindHookLibraryConflict(const std::wstring& path);

}  // namespace cadrelle::center

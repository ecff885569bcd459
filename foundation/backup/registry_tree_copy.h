#pragma once
// A registry key copied whole for the restore's key swap: every value as it is (type and bytes,
// also values without data, which the accessor's MoveKey leaves out) and every subkey.
#include <windows.h>

#include <string>

namespace cadrelle {

// Copies the key below the root to the target path (created when missing; values of the same
// name are overwritten). False when the source cannot be opened, the target cannot be created
// or any value or subkey could not be copied (what was copied stays).
bool CopyRegistryTree(HKEY root, const std::wstring& source, const std::wstring& target);

}  // namespace cadrelle

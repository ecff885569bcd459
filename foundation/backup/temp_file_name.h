#pragma once
// Temporary files of the programs (backups, downloads, extraction folders, mailed archives).
#include <string>

namespace cadrelle {

// A new empty file in the temporary folder whose name the system forms from the prefix (its
// first three characters count); empty when none can be made.
std::wstring CreateTempFileName(const std::wstring& prefix);

}  // namespace cadrelle

#pragma once
// The settings files a first start finds next to the program are copied into the
// configuration folder (an installer may ship a prepared configuration); a file already in
// the configuration folder is never overwritten.
#include <string>

namespace cadrelle {

// "WindowRules.ini" and "Options.ini", and with withUIPreferences (the configuration program)
// "UIPreferences.ini". Nothing when the two folders are the same. Returns how many files were
// copied.
int CopySettingsFilesIfMissing(const std::wstring& programFolder, const std::wstring& configFolder,
                               bool withUIPreferences);

}  // namespace cadrelle

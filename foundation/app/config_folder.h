#pragma once
// Where the configuration documents of the two programs live: chosen by the registry value
// "ConfigFilesLocation" under the product key (per user first, then per machine).
#include <string>
#include <string_view>

namespace cadrelle {

inline constexpr wchar_t kConfigFilesLocationValue[] = L"ConfigFilesLocation";
// Used when neither root names a location: the per-user product data folder.
inline constexpr wchar_t kDefaultConfigLocation[] = L"3";

// "1", "2" and "3": the program folder, the common and the per-user product data folder.
bool IsStandardConfigLocation(std::wstring_view location);

// The folder a location names, with a trailing backslash: "1" the program folder, "2" the
// common product data folder, "3" the per-user product data folder, any other text that
// folder when it exists; the program folder whenever the result is no existing folder.
std::wstring ResolveConfigFolder(std::wstring_view location, const std::wstring& programFolder);

// The value under HKCU, else under HKLM; "3" when neither holds a text.
std::wstring ReadConfigFilesLocation();

// The value names a folder of the user's own ("ConfigFilesLocation" is none of "1", "2", "3"
// and an existing folder).
bool UsesCustomConfigFolder();

// The configuration folder of this program (its own folder as program folder).
std::wstring GetConfigFolder();

}  // namespace cadrelle

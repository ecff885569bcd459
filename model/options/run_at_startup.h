#pragma once
// The value "Cadrelle" under HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run, by which
// Windows starts the center at logon. The configuration program keeps it in line with the
// option run_at_startup.
#include <optional>
#include <string>

namespace cadrelle {

inline constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Cadrelle";

// The command line the Run value holds: the center's path in double quotes.
std::wstring CenterRunCommand();

// Whether the Run value names the center (compared without regard to case); nothing when the
// Run key cannot be opened. A missing value reads as false.
std::optional<bool> ReadRunAtStartup();

// Writes the center's command line as the Run value (creating the key when missing), or
// deletes the value; failures are ignored.
void WriteRunAtStartup(bool run);

}  // namespace cadrelle

#pragma once
// "systeminfo.log": a few facts about the system for support. The event-log upload sends the
// desktop's (the Windows version, the desktop's icon count, the taskbar's edge, grouping and
// size); a mailed configuration carries the Windows version and the program's name and version.
#include <string>

namespace cadrelle {

inline constexpr wchar_t kSystemInfoLogName[] = L"systeminfo.log";

// The file's text, one "Label: value" line each (CR LF).
std::string BuildSystemInfoText();
// Writes it anew; false when the file could not be written.
bool WriteSystemInfoLog(const std::wstring& path);

// The mailed configuration's three lines: "OS Name: ", "OS Version: " and "Tarnwell Program: "
// with the program's name, abbreviation and version (CR LF after each).
std::string BuildProgramInfoText(const std::string& osName, const std::string& osVersion);
// Writes them as "systeminfo.log" in the temporary folder; the file's path, empty on any error.
std::wstring WriteProgramInfoLog(const std::string& osName, const std::string& osVersion);

}  // namespace cadrelle

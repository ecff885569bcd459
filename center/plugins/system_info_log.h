#pragma once
// "systeminfo.log": a few facts about the desktop that go with an event-log upload (the
// Windows version, the desktop's icon count, the taskbar's edge, grouping and size).
#include <string>

namespace cadrelle::center {

inline constexpr wchar_t kSystemInfoLogName[] = L"systeminfo.log";

// The file's text, one "Label: value" line each (CR LF).
std::string BuildSystemInfoText();
// Writes it anew; false when the file could not be written.
bool WriteSystemInfoLog(const std::wstring& path);

}  // namespace cadrelle::center

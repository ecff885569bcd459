#pragma once
// Event-log lines of a hooked process: the library keeps no log file of its own and sends
// each line to the center's "EventLogger" receiver while the center's option says so.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle::messenger {

inline constexpr char kEventLoggerReceiver[] = "EventLogger";
inline constexpr int kEventLogCommand = 75;

// Sends the line when logging is on and the process's messenger client exists; no reply is
// awaited and a line that cannot be delivered is lost.
void WriteEventLog(std::wstring_view text);
bool GetEventLogEnabled() noexcept;
void SetEventLogEnabled(bool enabled) noexcept;

// The data of one line: process id and thread id as 8 upper-case hexadecimal digits each,
// then the text, separated by ";".
std::wstring FormatEventLogLine(DWORD processId, DWORD threadId, std::wstring_view text);

}  // namespace cadrelle::messenger

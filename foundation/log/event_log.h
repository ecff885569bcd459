#pragma once
// The programs' event log: one line per event, appended under the file's cross-process lock
// so that the center's event logger can zip, upload and delete the logs without losing or
// tearing a line. Before the configuration folder is known, lines go to a fixed file in the
// temporary folder.
//
// Line: [local time "yyyy-mm-dd hh:mm:ss.zzz" ";"] "kzr;8.15.1;" text CR LF, as ANSI text.
// Callers build the text as ";"-separated fields: component, class or plug-in, event, details.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace cadrelle {

// Appends one line. Every input/output error is swallowed: the line is then missing or, when
// a write failed half-way, incomplete; nothing is reported.
void AppendInitErrorLog(std::string_view text, bool withTimeStamp = true);
void AppendInitErrorLog(std::wstring_view text, bool withTimeStamp = true);
// Joins the items with ";" and appends them with a time stamp.
void AppendInitErrorLogItems(std::initializer_list<std::string_view> items);

// The file the next line goes to: the configuration folder + the program's own log file, or
// the temporary folder + "Cadrelle_init_errors.log" while the configuration folder is empty.
std::wstring EventLogFilePath();

// The line as written (without the line end); `time` is local time.
std::string FormatEventLogLine(std::string_view text, const SYSTEMTIME* time);

// The per-user switch of the event logger: false only when "Enabled" reads false; true when
// it reads true or cannot be read. `productKey` is the product's registry root.
bool IsEventLoggerEnabled(HKEY root = HKEY_CURRENT_USER,
                          std::wstring_view productKey = L"SOFTWARE\\Tarnwell\\Cadrelle");
// Relative to the product key.
inline constexpr wchar_t kEventLoggerKey[] = L"Command Center\\Plugins\\EventLogger";

}  // namespace cadrelle

#pragma once
// A plain-text report of everything the system says about displays, monitors and DPI, for
// support: the configuration backup carries it as "monitors.log". Diagnostic only; nothing
// reads it back. Every failing query is reported in the text and the report goes on.
#include <string>

namespace cadrelle {

// Desktop DPI, the desktop monitors, the display devices with their settings and monitors, and
// (Windows 7 and later) three display-configuration dumps. Texts from wide structures are in
// the system code page, display-configuration names UTF-8; lines end with CR LF.
std::string BuildMultiMonitorReport();
// Writes the report to the file (created or truncated); the file name on success, an empty
// text when the file cannot be written or the report fails.
std::wstring WriteMultiMonitorReport(const std::wstring& fileName);

}  // namespace cadrelle

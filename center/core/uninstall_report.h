#pragma once
// Verb "UN": when the product is uninstalled, the event logs go to the user's upload host
// together with the system's reliability report, if the user allowed uploading at all.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::center {

// The event logger's upload (registered with the plug-in classes): extra files, the query's
// suffix, out error and status texts; true when the server took it.
using EventLogUploadRoutine = std::function<bool(const std::vector<std::wstring>& extraFiles, std::string_view suffix,
                                                 std::string& error, std::string& status)>;
void RegisterEventLogUploadRoutine(EventLogUploadRoutine routine);
bool HasEventLogUploadRoutine();

// With a registered routine, event logging on, uploading switched on with a host, and the
// Internet reachable: writes "ReliabilityReport.log" into the configuration folder and uploads
// it with the logs and "&uninstall=1". True when it was sent.
bool SendUninstallReport();

}  // namespace cadrelle::center

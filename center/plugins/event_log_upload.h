#pragma once
// The upload of the event logs: the two logs of the configuration folder, "systeminfo.log"
// and the extra files the caller names (the uninstall report), zipped and posted as a form to
// the host the user configured. Nothing goes out unless the user switched uploading on and
// named a host; plain HTTP only to the local machine (foundation/net).
//
// A log is read under its file lock into a snapshot and the lock is let go before anything is
// packed or sent, so writers of the logs (the center, the configuration program) never wait
// for the network; after a success only the part that was sent is removed.
#include <windows.h>
#include <wininet.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/net/post_file_data.h"

namespace cadrelle::center {

// The event logger's key below the product key, where the options mirror their values.
inline constexpr wchar_t kEventLoggerOptionsKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\EventLogger";
// The upload's own switch (off by default), host (none built in) and port (0: the
// transport's default).
inline constexpr char kUploadEnabledOption[] = "UploadEnabled";
inline constexpr char kUploadHostOption[] = "UploadHost";
inline constexpr char kUploadPortOption[] = "UploadPort";

inline constexpr char kUploadPathPrefix[] = "upload_eventlog_data.php?its=";
// A log larger than this is deleted after a failed upload.
inline constexpr std::uint64_t kLogClearSize = 0x3200000;

struct UploadTarget {
  bool enabled = false;
  std::string host;
  INTERNET_PORT port = 0;
  bool Usable() const { return enabled && !host.empty(); }
};
// From the registry values of the event logger's key (per user).
UploadTarget ReadUploadTarget();

// A log as read under its lock.
struct LogSnapshot {
  std::wstring path;
  bool present = false;
  std::string bytes;
};
LogSnapshot SnapshotLog(const std::wstring& path);
// After a successful upload: under the lock, removes the sent bytes from the front of the log
// (the file goes when nothing was added since; else it is replaced by what was added). A log
// that no longer starts with the sent bytes is left alone.
void RemoveSentPart(const LogSnapshot& snapshot);
// After a failed upload: a log larger than kLogClearSize is deleted, and the event-log line
// "ControlCenter;TEventLoggerPlugin;LogFileCleared;<name>;<size>" written.
void CleanLogFile(const std::wstring& path, std::string_view name);


struct UploadResult {
  bool success = false;
  std::string error;
  std::string status;
  // The logs that were packed (both event logs, present or not).
  std::vector<LogSnapshot> logs;
};

// Writes "systeminfo.log" in the temporary folder, packs the event logs, it and the extra files
// (each by its file name; a file that cannot be read is left out) and posts the archive to
// "/upload_eventlog_data.php?its=<time stamp><suffix>". False without a usable target, without
// an archive, or when the post fails. Runs on the caller's thread.
UploadResult UploadEventLogs(const UploadTarget& target, const std::vector<std::wstring>& extraFiles,
                             std::string_view suffix, const net::UploadLimits& limits = {});

// The scheduled upload: UploadEventLogs, then for each log RemoveSentPart after a success or
// CleanLogFile after a failure.
UploadResult RunScheduledUpload(const UploadTarget& target, const net::UploadLimits& limits = {});

}  // namespace cadrelle::center

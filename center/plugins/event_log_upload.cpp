#include "center/plugins/event_log_upload.h"

#include <cstdio>

#include "foundation/app/installation_time_stamp.h"
#include "foundation/backup/system_info_log.h"
#include "foundation/backup/temp_file_name.h"
#include "foundation/backup/zip_archive.h"
#include "foundation/base/paths.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/base/text_routines.h"
#include "foundation/base/whole_file.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/net/net_texts.h"
#include "model/options/registry_value_io.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using File = win::UniqueHandle<win::FileHandleTraits>;

bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool& present) {
  present = false;
  File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND;
  present = true;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF) return false;
  bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) ||
        got == 0) {
      break;
    }
    done += got;
  }
  bytes.resize(done);
  return true;
}

std::uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

UploadTarget ReadUploadTarget() {
  UploadTarget target;
  bool enabled = false;
  if (RegistryReadBool(HKEY_CURRENT_USER, kEventLoggerOptionsKey, AnsiToWide(kUploadEnabledOption), enabled)) {
    target.enabled = enabled;
  }
  RegistryOptionPlace place;
  place.root = HKEY_CURRENT_USER;
  place.key = kEventLoggerOptionsKey;
  place.valueName = AnsiToWide(kUploadHostOption);
  place.configFolder = ConfigFolder();
  if (auto host = ReadRegistryOption(RegistryOptionType::String, place)) {
    try {
      target.host = host->ToAnsi();
    } catch (...) {
    }
  }
  place.valueName = AnsiToWide(kUploadPortOption);
  if (auto port = ReadRegistryOption(RegistryOptionType::Integer, place)) {
    try {
      const std::int64_t value = port->ToInt64();
      if (value > 0 && value <= 65535) target.port = static_cast<INTERNET_PORT>(value);
    } catch (...) {
    }
  }
  return target;
}

LogSnapshot SnapshotLog(const std::wstring& path) {
  LogSnapshot snapshot;
  snapshot.path = path;
  TFileAccessMutex lock(path);
  if (!ReadWholeFile(path, snapshot.bytes, snapshot.present)) snapshot.bytes.clear();
  return snapshot;
}

void RemoveSentPart(const LogSnapshot& snapshot) {
  if (!snapshot.present) return;
  TFileAccessMutex lock(snapshot.path);
  std::string now;
  bool present = false;
  if (!ReadWholeFile(snapshot.path, now, present) || !present) return;
  if (now.compare(0, snapshot.bytes.size(), snapshot.bytes) != 0 || now.size() < snapshot.bytes.size()) return;
  if (now.size() == snapshot.bytes.size()) {
    ::DeleteFileW(snapshot.path.c_str());
    return;
  }
  // What was added while the upload ran, written beside the log and moved over it in one step.
  const std::wstring fresh = snapshot.path + L".new";
  if (WriteWholeFile(fresh, std::string_view(now).substr(snapshot.bytes.size())) &&
      ::MoveFileExW(fresh.c_str(), snapshot.path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return;
  }
  ::DeleteFileW(fresh.c_str());
}

void CleanLogFile(const std::wstring& path, std::string_view name) {
  std::uint64_t size = 0;
  {
    TFileAccessMutex lock(path);
    size = FileSize(path);
    if (size <= kLogClearSize || !::DeleteFileW(path.c_str())) return;
  }
  AppendInitErrorLog("ControlCenter;TEventLoggerPlugin;LogFileCleared;" + std::string(name) + ";" +
                         std::to_string(size),
                     true);
}

UploadResult UploadEventLogs(const UploadTarget& target, const std::vector<std::wstring>& extraFiles,
                             std::string_view suffix, const net::UploadLimits& limits) {
  UploadResult result;
  if (!target.Usable()) {
    result.error = "NoUploadTarget;0";
    return result;
  }
  const std::wstring folder = ConfigFolder();
  for (const wchar_t* name : {kCenterEventsLogName, kConfigEventsLogName}) {
    result.logs.push_back(SnapshotLog(folder + name));
  }
  std::vector<ArchiveEntry> entries;
  for (const LogSnapshot& log : result.logs) {
    if (log.present) entries.push_back({WideToAnsi(ExtractFileNameW(log.path)), log.bytes});
  }
  std::vector<std::wstring> files = extraFiles;
  const std::wstring systemInfo = GetTempFolder() + kSystemInfoLogName;
  if (WriteSystemInfoLog(systemInfo)) files.push_back(systemInfo);
  for (const std::wstring& path : files) {
    std::string bytes;
    bool present = false;
    if (ReadWholeFile(path, bytes, present) && present) entries.push_back({WideToAnsi(ExtractFileNameW(path)), bytes});
  }

  const std::wstring archive = CreateTempFileName(kProductAbbreviation);
  std::string data;
  bool packed = !archive.empty() && WriteZipArchive(archive, entries);
  if (packed) {
    bool present = false;
    packed = ReadWholeFile(archive, data, present) && present;
  }
  if (!archive.empty()) ::DeleteFileW(archive.c_str());
  if (!packed) {
    result.error = "Archive;0";
    return result;
  }
  const std::string path = "/" + std::string(kUploadPathPrefix) + EscapeQueryValue(ReadInstallationTimeStamp()) +
                           std::string(suffix);
  result.success = net::PostFileData(net::GetUserAgentText(), target.host, target.port, result.status, result.error,
                                     data, path, limits);
  return result;
}

UploadResult RunScheduledUpload(const UploadTarget& target, const net::UploadLimits& limits) {
  UploadResult result = UploadEventLogs(target, {}, {}, limits);
  for (const LogSnapshot& log : result.logs) {
    if (result.success) {
      RemoveSentPart(log);
    } else {
      CleanLogFile(log.path, WideToAnsi(ExtractFileNameW(log.path)));
    }
  }
  return result;
}

}  // namespace cadrelle::center

#include <windows.h>

#include "foundation/backup/backup_files.h"
#include "foundation/backup/backup_handlers.h"
#include "foundation/backup/configuration_backup.h"
#include "foundation/backup/registry_dump.h"
#include "foundation/backup/temp_file_name.h"
#include "foundation/backup/zip_archive.h"
#include "foundation/base/paths.h"
#include "foundation/base/shell_routines.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/messages/declarations.h"
#include "foundation/monitorreport/multi_monitor_report.h"
#include "foundation/registry/utf_registry.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

class BackupFailure : public std::runtime_error {
 public:
  explicit BackupFailure(const std::wstring& text) : std::runtime_error(WideToUtf8(text)) {}
};

std::wstring StoredName(const std::wstring& name, bool encodeLinkNames) {
  return encodeLinkNames ? EncodeLinkFileName(name) : name;
}

// Under the file's lock. Event logs that cannot be opened (a writer holding them) are left
// out; anything else that is not stored ends the backup.
void StoreFile(ZipWriter& zip, const std::wstring& path, const std::wstring& name) {
  ZipAddResult result;
  {
    TFileAccessMutex lock(path);
    result = StoreFileInZip(zip, path, name);
  }
  if (result == ZipAddResult::kStored) return;
  if (result == ZipAddResult::kUnreadable && MatchesFileMask(ExtractFileNameW(path), L"*Events.log")) return;
  throw BackupFailure(L"Cannot store file " + path + L" in the archive");
}

void WriteArchive(const std::wstring& tempPrefix, const std::wstring& archivePath, bool encodeLinkNames,
                  const std::vector<std::wstring>& extraFiles, const std::wstring& configFolder,
                  const std::wstring& productKey, bool& created) {
  ZipWriter zip(archivePath);
  if (!zip.IsOpen()) throw BackupFailure(L"Cannot create archive " + archivePath);
  created = true;
  std::vector<std::wstring> names = ListConfigFilesForBackup(configFolder);
  RemoveListedFileNames(names, extraFiles);
  for (const std::wstring& name : names) StoreFile(zip, configFolder + name, StoredName(name, encodeLinkNames));
  for (const std::wstring& path : extraFiles) StoreFile(zip, path, StoredName(ExtractFileNameW(path), encodeLinkNames));

  const std::wstring dump = CreateTempFileName(tempPrefix);
  if (dump.empty()) throw BackupFailure(L"Cannot create a temporary file");
  try {
    WriteRegistryDump(dump, {}, productKey);
    const bool stored = AddFileToZip(zip, dump, kRegistryDumpName);
    ::DeleteFileW(dump.c_str());
    if (!stored) throw BackupFailure(L"Cannot store file " + std::wstring(kRegistryDumpName) + L" in the archive");
  } catch (...) {
    ::DeleteFileW(dump.c_str());
    throw;
  }
  if (!zip.Close()) throw BackupFailure(L"Cannot write archive " + archivePath);
}

}  // namespace

std::wstring BackupErrorText(const std::exception& error) {
  if (const auto* registry = dynamic_cast<const ERegistryException*>(&error)) return registry->Message();
  const std::string text = error.what();
  return IsValidUtf8(text) ? Utf8ToWide(text) : AnsiToWide(text);
}

bool BackupConfiguration(const std::wstring& tempPrefix, const std::wstring& archivePath, std::wstring& error,
                         bool encodeLinkNames, const std::vector<std::wstring>& extraFiles,
                         bool includeMonitorReport, const ConfigurationPlace& place) {
  error.clear();
  std::vector<std::wstring> extras = extraFiles;
  if (includeMonitorReport) {
    const std::wstring folder = GetTempFolder();
    if (!folder.empty()) {
      if (std::wstring report = WriteMultiMonitorReport(folder + kMonitorReportName); !report.empty()) {
        extras.push_back(std::move(report));
      }
    }
  }
  bool created = false;
  try {
    NotifyBackupHandlers(extras);
    const std::wstring configFolder =
        IncludeTrailingBackslashW(place.configFolder.empty() ? ConfigFolder() : place.configFolder);
    WriteArchive(tempPrefix, archivePath, encodeLinkNames, extras, configFolder, place.productKey, created);
    return true;
  } catch (const std::exception& failure) {
    error = BackupErrorText(failure);
    // Only what this backup made goes: a file it could not create is somebody else's.
    if (created) ::DeleteFileW(archivePath.c_str());
    return false;
  }
}

}  // namespace cadrelle

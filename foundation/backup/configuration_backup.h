#pragma once
// The whole configuration of a user in one zip archive and back: the configuration folder's
// files of the backup patterns, extra files, and the product key as "regdump.bxml" (last).
// A restore stages everything beside what it replaces (" Restored" files, the key
// "<product key> Restored"), moves the current files aside (" Replaced") and the live key to
// "<product key> Replaced", swaps names and keys only once all is in place, and on any error
// puts back the files and the key it started with. See docs/backup.md.
#include <functional>
#include <string>
#include <vector>

#include "support/os/product_names.h"

namespace cadrelle {

// What a backup reads and a restore replaces. Empty folders mean the process's own:
// ConfigFolder() and ProgramFolder().
struct ConfigurationPlace {
  std::wstring configFolder;
  std::wstring productKey = kRegistryRoot;  // below HKEY_CURRENT_USER (and HKEY_LOCAL_MACHINE)
  std::wstring programFolder;
};

// Test seam of a restore: asked before each change of steps 9 (copy in the " Restored" files),
// 10 (move the current files aside), 11 (give the restored files their names) and 12 (swap the
// keys), with the file or key about to change; true makes that change fail as a refusal of
// the system would.
using RestoreFault = std::function<bool(int step, const std::wstring& subject)>;

// False with the error text on failure; the partial archive is then deleted. A configuration
// file or extra file that cannot be stored fails the backup (naming it), except event logs
// ("*Events.log"), which are left out when they cannot be opened.
bool BackupConfiguration(const std::wstring& tempPrefix, const std::wstring& archivePath, std::wstring& error,
                         bool encodeLinkNames, const std::vector<std::wstring>& extraFiles,
                         bool includeMonitorReport, const ConfigurationPlace& place = {});

// False with the error text on failure, with files, key and configuration folder as they
// were. The archive is refused whole, before anything changes, when an entry is not a name a
// backup writes. On success the process's configuration folder becomes the restored one.
bool RestoreConfiguration(const std::wstring& tempPrefix, const std::wstring& archivePath, std::wstring& error,
                          const ConfigurationPlace& place = {}, const RestoreFault& fault = {});

// The error text of an exception that ends a backup or restore.
std::wstring BackupErrorText(const std::exception& error);

}  // namespace cadrelle

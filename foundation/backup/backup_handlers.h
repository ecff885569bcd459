#pragma once
// Modules that keep data of their own hook into the configuration backup: for each backup a
// handler is made, adds its files and goes; after each successful restore one is made, told
// and goes. The list is process-wide and empty until something registers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cadrelle {

class IBackupHandler {
 public:
  virtual ~IBackupHandler() = default;
  // Full paths of files the backup stores under their bare names.
  virtual void AddBackupFiles(std::vector<std::wstring>& extraFiles) = 0;
  virtual void RestoreDone() = 0;
};

using BackupHandlerClass = std::function<std::unique_ptr<IBackupHandler>()>;

void RegisterBackupHandler(BackupHandlerClass handlerClass);
void NotifyBackupHandlers(std::vector<std::wstring>& extraFiles);
void NotifyRestoreHandlers();

}  // namespace cadrelle

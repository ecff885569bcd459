#include "foundation/backup/backup_handlers.h"

#include <mutex>

namespace cadrelle {
namespace {

struct HandlerClasses {
  std::mutex lock;
  std::vector<BackupHandlerClass> classes;
};

HandlerClasses& Registered() {
  static HandlerClasses registered;
  return registered;
}

// A copy, so that a handler may run long (or register another) without holding the list.
std::vector<BackupHandlerClass> Snapshot() {
  HandlerClasses& registered = Registered();
  std::lock_guard guard(registered.lock);
  return registered.classes;
}

}  // namespace

void RegisterBackupHandler(BackupHandlerClass handlerClass) {
  HandlerClasses& registered = Registered();
  std::lock_guard guard(registered.lock);
  registered.classes.push_back(std::move(handlerClass));
}

void NotifyBackupHandlers(std::vector<std::wstring>& extraFiles) {
  for (const BackupHandlerClass& handlerClass : Snapshot()) {
    if (const std::unique_ptr<IBackupHandler> handler = handlerClass()) handler->AddBackupFiles(extraFiles);
  }
}

void NotifyRestoreHandlers() {
  for (const BackupHandlerClass& handlerClass : Snapshot()) {
    if (const std::unique_ptr<IBackupHandler> handler = handlerClass()) handler->RestoreDone();
  }
}

}  // namespace cadrelle

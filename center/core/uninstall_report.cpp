#include "center/core/uninstall_report.h"

#include <mutex>

#include "center/core/reliability_report.h"
#include "center/plugins/event_log_upload.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/net/net_texts.h"

namespace cadrelle::center {
namespace {

std::mutex& RoutineLock() {
  static std::mutex lock;
  return lock;
}

EventLogUploadRoutine& Routine() {
  static EventLogUploadRoutine routine;
  return routine;
}

}  // namespace

void RegisterEventLogUploadRoutine(EventLogUploadRoutine routine) {
  std::lock_guard<std::mutex> guard(RoutineLock());
  Routine() = std::move(routine);
}

bool HasEventLogUploadRoutine() {
  std::lock_guard<std::mutex> guard(RoutineLock());
  return static_cast<bool>(Routine());
}

bool SendUninstallReport() {
  EventLogUploadRoutine routine;
  {
    std::lock_guard<std::mutex> guard(RoutineLock());
    routine = Routine();
  }
  if (!routine || !IsEventLoggerEnabled() || !ReadUploadTarget().Usable() || !net::IsInternetOnline()) return false;
  const std::wstring report = ConfigFolder() + kReliabilityReportName;
  std::vector<std::wstring> files;
  if (WriteReliabilityReport(report, ReliabilityStartDate())) files.push_back(report);
  std::string error, status;
  return routine(files, "&uninstall=1", error, status);
}

}  // namespace cadrelle::center

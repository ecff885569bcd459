#include "center/core/monitor_data.h"

#include "foundation/display/global_monitor_center.h"
#include "foundation/lock/shared_object_security.h"
#include "support/os/product_names.h"

namespace cadrelle::center {

win::Handle PublishMonitorData(const std::vector<MonitorRecord>& records) {
  if (records.empty()) return {};
  win::Handle section(::CreateFileMappingW(INVALID_HANDLE_VALUE,
                                           GetSharedObjectSecurity().MapReadSecurity(),
                                           PAGE_READWRITE, 0,
                                           static_cast<DWORD>(kMonitorTableSectionBytes),
                                           kMonitorDataMappingName));
  if (!section) return {};
  // The whole section, whatever size it was made with: the writer bounds the table by it.
  win::MappedView view(::MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, 0));
  if (!view || WriteMonitorTable(view.get(), records) == 0) return {};
  return section;
}

void UseCenterMonitorModel() {
  MonitorModelSetup setup = CurrentMonitorModelSetup();
  setup.centerBuild = true;
  setup.publish = &PublishMonitorData;
  SetMonitorModelSetup(std::move(setup));
}

}  // namespace cadrelle::center

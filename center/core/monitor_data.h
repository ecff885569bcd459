#pragma once
// The center's publication of its monitor model for the hook libraries: the device table
// (support/display/monitor_table.h) in the named section kMonitorDataMappingName, which the
// monitor client of every hooked process reads when command 82 arrives.
//
// The section is made with room for the most devices a table may hold, so a rebuilt model
// with more devices still fits the section that the former model (and readers) hold open.
#include <windows.h>

#include <vector>

#include "support/display/monitor_table.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

// Creates (or opens) the section with the shared objects' read security, writes the table,
// and answers the section handle, which keeps the section alive. Null, publishing nothing,
// when there is no record or the section cannot be made or mapped.
win::Handle PublishMonitorData(const std::vector<MonitorRecord>& records);

// The center's monitor models: current modes only, and each build published. Called at start
// before the first model is made (after the shared-object security is built).
void UseCenterMonitorModel();

}  // namespace cadrelle::center

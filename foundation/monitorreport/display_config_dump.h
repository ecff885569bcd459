#pragma once
// The display-configuration part of the multi-monitor report, over one query's data: the
// status of the two calls, the paths, the modes and the topology summary. The device names a
// path needs are asked of a source the caller gives (the system's, or a test's).
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/monitorreport/report_text.h"

namespace cadrelle {

struct TDisplayConfigQueryResult {
  UINT32 flags = 0;  // QDC_DATABASE_CURRENT, QDC_ONLY_ACTIVE_PATHS or QDC_ALL_PATHS
  LONG sizesStatus = ERROR_SUCCESS;
  UINT32 sizedPaths = 0;  // counts GetDisplayConfigBufferSizes gave
  UINT32 sizedModes = 0;
  LONG queryStatus = ERROR_SUCCESS;
  DISPLAYCONFIG_TOPOLOGY_ID topology = static_cast<DISPLAYCONFIG_TOPOLOGY_ID>(0);
  std::vector<DISPLAYCONFIG_PATH_INFO> paths;  // cut to the counts the query returned
  std::vector<DISPLAYCONFIG_MODE_INFO> modes;
};

class TDisplayConfigNameSource {
 public:
  virtual ~TDisplayConfigNameSource() = default;
  // Each answers the status of its request; names come UTF-8 encoded.
  virtual LONG SourceName(const LUID& adapter, UINT32 id, std::string& gdiName) = 0;
  virtual LONG TargetName(const LUID& adapter, UINT32 id, std::string& friendlyName) = 0;
  virtual LONG TargetPreferredMode(const LUID& adapter, UINT32 id, DISPLAYCONFIG_TARGET_PREFERRED_MODE& mode) = 0;
};

// The system's answers (DisplayConfigGetDeviceInfo, bound at run time).
TDisplayConfigNameSource& SystemDisplayConfigNames();

// Runs the two calls for the flags; a failing call leaves its arrays empty.
TDisplayConfigQueryResult QueryDisplayConfigForReport(UINT32 flags);

void AppendDisplayConfigDump(TReportText& report, const TDisplayConfigQueryResult& query,
                             TDisplayConfigNameSource& names);

}  // namespace cadrelle

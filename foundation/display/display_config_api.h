#pragma once
// Display-configuration functions of Windows 7 and later, bound at run time from user32.
// Each wrapper passes its arguments through, or answers ERROR_OLD_WIN_VERSION (1150) when the
// function is missing.
#include <windows.h>

namespace cadrelle {

// Takes the entry points from user32 when it is loaded; nothing otherwise. Idempotent.
void BindDisplayConfigApi();

struct DisplayConfigBinding {
  bool getDeviceInfo = false, setDeviceInfo = false, getBufferSizes = false, query = false, set = false;
};
DisplayConfigBinding BoundDisplayConfigFunctions();

LONG DisplayConfigGetDeviceInfoDyn(DISPLAYCONFIG_DEVICE_INFO_HEADER* request);
LONG DisplayConfigSetDeviceInfoDyn(DISPLAYCONFIG_DEVICE_INFO_HEADER* request);
LONG GetDisplayConfigBufferSizesDyn(UINT32 flags, UINT32* pathCount, UINT32* modeCount);
LONG QueryDisplayConfigDyn(UINT32 flags, UINT32* pathCount, DISPLAYCONFIG_PATH_INFO* paths,
                           UINT32* modeCount, DISPLAYCONFIG_MODE_INFO* modes,
                           DISPLAYCONFIG_TOPOLOGY_ID* topology);
LONG SetDisplayConfigDyn(UINT32 pathCount, DISPLAYCONFIG_PATH_INFO* paths, UINT32 modeCount,
                         DISPLAYCONFIG_MODE_INFO* modes, UINT32 flags);

}  // namespace cadrelle

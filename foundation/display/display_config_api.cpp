#include "foundation/display/display_config_api.h"

#include "support/os/dynamic_export.h"

namespace cadrelle {
namespace {

using GetDeviceInfoFn = LONG(WINAPI*)(DISPLAYCONFIG_DEVICE_INFO_HEADER*);
using SetDeviceInfoFn = LONG(WINAPI*)(DISPLAYCONFIG_DEVICE_INFO_HEADER*);
using GetBufferSizesFn = LONG(WINAPI*)(UINT32, UINT32*, UINT32*);
using QueryFn = LONG(WINAPI*)(UINT32, UINT32*, DISPLAYCONFIG_PATH_INFO*, UINT32*,
                              DISPLAYCONFIG_MODE_INFO*, DISPLAYCONFIG_TOPOLOGY_ID*);
using SetFn = LONG(WINAPI*)(UINT32, DISPLAYCONFIG_PATH_INFO*, UINT32, DISPLAYCONFIG_MODE_INFO*, UINT32);

GetDeviceInfoFn g_getDeviceInfo = nullptr;
SetDeviceInfoFn g_setDeviceInfo = nullptr;
GetBufferSizesFn g_getBufferSizes = nullptr;
QueryFn g_query = nullptr;
SetFn g_set = nullptr;

// An emulator's stub that ends the process counts as missing.
template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return As<Fn>(FindExportByName(module, name));
}

}  // namespace

void BindDisplayConfigApi() {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  g_getDeviceInfo = Bind<GetDeviceInfoFn>(user32, "DisplayConfigGetDeviceInfo");
  g_setDeviceInfo = Bind<SetDeviceInfoFn>(user32, "DisplayConfigSetDeviceInfo");
  g_getBufferSizes = Bind<GetBufferSizesFn>(user32, "GetDisplayConfigBufferSizes");
  g_query = Bind<QueryFn>(user32, "QueryDisplayConfig");
  g_set = Bind<SetFn>(user32, "SetDisplayConfig");
}

DisplayConfigBinding BoundDisplayConfigFunctions() {
  return {g_getDeviceInfo != nullptr, g_setDeviceInfo != nullptr, g_getBufferSizes != nullptr,
          g_query != nullptr, g_set != nullptr};
}

LONG DisplayConfigGetDeviceInfoDyn(DISPLAYCONFIG_DEVICE_INFO_HEADER* request) {
  return g_getDeviceInfo ? g_getDeviceInfo(request) : ERROR_OLD_WIN_VERSION;
}
LONG DisplayConfigSetDeviceInfoDyn(DISPLAYCONFIG_DEVICE_INFO_HEADER* request) {
  return g_setDeviceInfo ? g_setDeviceInfo(request) : ERROR_OLD_WIN_VERSION;
}
LONG GetDisplayConfigBufferSizesDyn(UINT32 flags, UINT32* pathCount, UINT32* modeCount) {
  return g_getBufferSizes ? g_getBufferSizes(flags, pathCount, modeCount) : ERROR_OLD_WIN_VERSION;
}
LONG QueryDisplayConfigDyn(UINT32 flags, UINT32* pathCount, DISPLAYCONFIG_PATH_INFO* paths,
                           UINT32* modeCount, DISPLAYCONFIG_MODE_INFO* modes,
                           DISPLAYCONFIG_TOPOLOGY_ID* topology) {
  return g_query ? g_query(flags, pathCount, paths, modeCount, modes, topology) : ERROR_OLD_WIN_VERSION;
}
LONG SetDisplayConfigDyn(UINT32 pathCount, DISPLAYCONFIG_PATH_INFO* paths, UINT32 modeCount,
                         DISPLAYCONFIG_MODE_INFO* modes, UINT32 flags) {
  return g_set ? g_set(pathCount, paths, modeCount, modes, flags) : ERROR_OLD_WIN_VERSION;
}

}  // namespace cadrelle

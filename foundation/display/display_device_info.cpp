#include "foundation/display/display_device_info.h"

#include "foundation/display/display_config_api.h"
#include "foundation/display/display_devices.h"
#include "foundation/display/display_modes.h"

namespace cadrelle {
namespace {

template <class Request>
Request NewRequest(DISPLAYCONFIG_DEVICE_INFO_TYPE type, const LUID& adapter, UINT32 id) {
  Request request{};
  request.header.type = type;
  request.header.size = sizeof(Request);
  request.header.adapterId = adapter;
  request.header.id = id;
  return request;
}

// The system's text fields end at their terminator or at their size, whichever comes first.
template <std::size_t N>
std::wstring FieldText(const wchar_t (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length]) ++length;
  return std::wstring(field, length);
}

}  // namespace

std::wstring GetSourceGdiDeviceName(const LUID& adapter, UINT32 sourceId) {
  auto request = NewRequest<DISPLAYCONFIG_SOURCE_DEVICE_NAME>(
      DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, adapter, sourceId);
  static_assert(sizeof(request) == 84);
  if (DisplayConfigGetDeviceInfoDyn(&request.header) != ERROR_SUCCESS) return {};
  return FieldText(request.viewGdiDeviceName);
}

std::wstring GetSourceGdiDeviceName(const DISPLAYCONFIG_PATH_INFO& path) {
  return GetSourceGdiDeviceName(path.sourceInfo.adapterId, path.sourceInfo.id);
}

LONG GetTargetFriendlyName(const DISPLAYCONFIG_PATH_INFO& path, std::wstring& name) {
  auto request = NewRequest<DISPLAYCONFIG_TARGET_DEVICE_NAME>(
      DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME, path.targetInfo.adapterId, path.targetInfo.id);
  static_assert(sizeof(request) == 420);
  const LONG error = DisplayConfigGetDeviceInfoDyn(&request.header);
  if (error != ERROR_SUCCESS) {
    name = kUnknownMonitorName;
  } else {
    name = FieldText(request.monitorFriendlyDeviceName);
    if (name.empty()) name = kNonPnpMonitorName;
  }
  return error;
}

LONG GetTargetPreferredMode(const DISPLAYCONFIG_PATH_INFO& path, std::int32_t& width,
                            std::int32_t& height) {
  auto request = NewRequest<DISPLAYCONFIG_TARGET_PREFERRED_MODE>(
      DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_PREFERRED_MODE, path.targetInfo.adapterId,
      path.targetInfo.id);
  static_assert(sizeof(request) == 80);
  const LONG error = DisplayConfigGetDeviceInfoDyn(&request.header);
  width = height = 0;
  if (error == ERROR_SUCCESS) {
    width = static_cast<std::int32_t>(request.width);
    height = static_cast<std::int32_t>(request.height);
    MakeLandscape(width, height);
  }
  return error;
}

}  // namespace cadrelle

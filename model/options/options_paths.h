#pragma once
// Paths, type names and param names of the options tree that code outside an option object
// uses to find it.
#include <string_view>

namespace cadrelle {

inline constexpr std::string_view kOptionsPath = "/Options";
inline constexpr std::string_view kRegistryOptionsPath = "/Options/Registry";
inline constexpr std::string_view kGeneralOptionsPath = "/Options/General";
inline constexpr std::string_view kHotKeysOptionsPath = "/Options/HotKeys";
inline constexpr std::string_view kMouseOptionsPath = "/Options/Mouse";
inline constexpr std::string_view kConsoleSupportOptionsPath = "/Options/ConsoleSupport";

// Stored type names of the options model.
inline constexpr std::string_view kGlobalOptionsType = "Options";
inline constexpr std::string_view kGeneralOptionsType = "GENERALOPTIONS";
inline constexpr std::string_view kRegistryOptionsType = "REGISTRYOPTIONS";
inline constexpr std::string_view kRegistryOptionsItemType = "REGISTRYOPTIONSITEM";
inline constexpr std::string_view kConsoleSupportOptionsType = "CONSOLESUPPORTOPTIONS";
inline constexpr std::string_view kPluginsOptionsType = "PLUGINSOPTIONS";
inline constexpr std::string_view kPluginOptionsType = "PLUGINOPTIONS";
inline constexpr std::string_view kPreviewServicePluginOptionsType = "PREVIEWSERVICEPLUGINOPTIONS";
inline constexpr std::string_view kLogConsolePluginOptionsType = "LOGCONSOLEWINDOWPLUGINOPTIONS";
inline constexpr std::string_view kSPIOptionsType = "SPIOPTIONS";
inline constexpr std::string_view kCaptionButtonsOptionsType = "CAPTIONBUTTONSOPTIONS";
inline constexpr std::string_view kCaptionButtonsOptionsItemType = "CAPTIONBUTTONSOPTIONSITEM";
inline constexpr std::string_view kHotKeysOptionsType = "HOTKEYSTRIGGEROPTIONS";
inline constexpr std::string_view kHotKeysOptionsItemType = "HOTKEYSTRIGGEROPTIONSITEM";
inline constexpr std::string_view kMouseOptionsType = "MOUSEOPTIONS";
inline constexpr std::string_view kMouseOptionsItemType = "MOUSEOPTIONSITEM";
inline constexpr std::string_view kUserInterfaceOptionsType = "UserInterfaceOptions";

// Params several option classes share.
inline constexpr std::string_view kNoCenterNotifyParam = "no_center_notify";
inline constexpr std::string_view kForceReloadParam = "force_reload";
inline constexpr std::string_view kReloadFlagsParam = "reload_flags";

}  // namespace cadrelle

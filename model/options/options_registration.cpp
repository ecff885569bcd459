#include "model/options/options_registration.h"

#include "model/options/hotkey_options.h"
#include "model/options/mouse_options.h"
#include "model/options/options_paths.h"
#include "model/options/registry_options.h"
#include "support/objects/class_registry.h"

namespace cadrelle {

void RegisterOptionsClasses() {
  RegisterObjectClass(ClassRef<TGlobalOptions>, kGlobalOptionsType);
  RegisterObjectClass(ClassRef<TGeneralOptions>, kGeneralOptionsType);
  RegisterObjectClass(ClassRef<TRegistryOptions>, kRegistryOptionsType);
  RegisterObjectClass(ClassRef<TRegistryOptionsItem>, kRegistryOptionsItemType);
  RegisterObjectClass(ClassRef<TConsoleSupportOptions>, kConsoleSupportOptionsType);
  RegisterObjectClass(ClassRef<TPluginsOptions>, kPluginsOptionsType);
  RegisterObjectClass(ClassRef<TPluginOptions>, kPluginOptionsType);
  RegisterObjectClass(ClassRef<TPreviewServicePluginOptions>, kPreviewServicePluginOptionsType);
  RegisterObjectClass(ClassRef<TLogConsoleWindowPluginOptions>, kLogConsolePluginOptionsType);
  RegisterObjectClass(ClassRef<TCaptionButtonsOptions>, kCaptionButtonsOptionsType);
  RegisterObjectClass(ClassRef<TCaptionButtonsOptionsItem>, kCaptionButtonsOptionsItemType);
  RegisterObjectClass(ClassRef<THotKeysTriggerOptions>, kHotKeysOptionsType);
  RegisterObjectClass(ClassRef<THotKeysTriggerOptionsItem>, kHotKeysOptionsItemType);
  RegisterObjectClass(ClassRef<TMouseOptions>, kMouseOptionsType);
  RegisterObjectClass(ClassRef<TMouseOptionsItem>, kMouseOptionsItemType);
#if defined(CADRELLE_MODEL_CONFIG)
  RegisterObjectClass(ClassRef<TSPIOptions>, kSPIOptionsType);
  RegisterObjectClass(ClassRef<TUserInterfaceOptions>, kUserInterfaceOptionsType);
#endif
}

}  // namespace cadrelle

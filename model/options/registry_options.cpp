#include "model/options/registry_options.h"

#include <cstdlib>

#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/storage/hier_storage.h"
#include "model/options/option_params.h"
#include "model/options/options_paths.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle {

namespace {

constexpr std::string_view kParamType = "ParamType";
constexpr std::string_view kParamValue = "ParamValue";

}  // namespace

// ------------------------------------------------------------------ TRegistryOptionsItem

void TRegistryOptionsItem::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = std::string(kRegistryOptionsItemType);
  AddParam(kParamType, Value(""), kParamPersistable);
  AddParam(kParamValue, Value(), kParamPersistable);
#if defined(CADRELLE_MODEL_CENTER)
  isolateItemFailures_ = true;  // the items of a group (plug-in options) stand on their own
#endif
}

std::wstring TRegistryOptionsItem::GetRegKey() {
  return AnsiToWide(OptionText(*this, "RegKey", WideToAnsi(kRegistryRoot)));
}

RegistryOptionPlace TRegistryOptionsItem::Place() {
  RegistryOptionPlace place;
  place.root = RegistryRootFromText(OptionText(*this, "RegRootKey", "HKEY_CURRENT_USER"));
  place.key = GetRegKey();
  place.valueName = AnsiToWide(GetName());
  place.configFolder = ConfigFolder();
  return place;
}

void TRegistryOptionsItem::ReadValue() {
  const auto type = RegistryOptionTypeFromText(OptionText(*this, kParamType, ""));
  if (type == RegistryOptionType::None) return;
  if (auto value = ReadRegistryOption(type, Place())) params_.SetValue(kParamValue, *value);
}

void TRegistryOptionsItem::WriteValue() {
  const auto type = RegistryOptionTypeFromText(OptionText(*this, kParamType, ""));
  if (type == RegistryOptionType::None) return;
  Value value;
  if (!FindParam(kParamValue, value) || value.IsEmpty()) return;
  WriteRegistryOption(type, Place(), value);
}

void TRegistryOptionsItem::SetOwner(IBOMObjectOwner* owner) {
  TModelBaseObject::SetOwner(owner);
  if (IsAttached()) ReadValue();
}

void TRegistryOptionsItem::ParamChanged(std::string_view name, const Value& oldValue,
                                        const Value& newValue) {
  if (IsAttached() && SameNameNoCase(name, kParamValue)) {
#if defined(CADRELLE_MODEL_CONFIG)
    if (OptionBool(*this, "force_update", false)) WriteValue();
    if (OptionBool(*this, kForceReloadParam, false)) SetRegistryListForceReload(true);
#else
    WriteValue();
#endif
  }
  TModelBaseObject::ParamChanged(name, oldValue, newValue);
}

#if defined(CADRELLE_MODEL_CONFIG)

void TRegistryOptionsItem::SetRegistryListForceReload(bool value) {
  if (auto list = FindByPath(kRegistryOptionsPath)) list->SetParam(kForceReloadParam, Value(value));
}

void TRegistryOptionsItem::SaveToRegistry() {
  if (!IsModified()) return;
  WriteValue();
  if (OptionBool(*this, kForceReloadParam, false)) SetRegistryListForceReload(false);
}

void TRegistryOptionsItem::OnSave(IHierStorage* storage) {
  TModelBaseObject::OnSave(storage);
  SaveToRegistry();
}

void TRegistryOptionsItem::SaveParams(IHierStorage* storage) {
  if (!storage) return;
  if (name_ != elementTag_) storage->SetAttr("name", Value(name_));
  if (typeName_ != elementTag_) storage->SetAttr("type", Value(typeName_));
}

bool TRegistryOptionsItem::SaveParamsDiff(IHierStorage*, IBOMObject*) { return false; }

void TRegistryOptionsItem::AfterAttach() {
  TModelBaseObject::AfterAttach();
  forwardChanges_ = OptionBool(*this, "NotifyAboutChanges", true);
}

void TRegistryOptionsItem::HandleChange(std::string_view path, IBOMObject* source,
                                        std::string_view senderName, IBOMObject* sender,
                                        const Value& value) {
  if (forwardChanges_) {
    TModelBaseObject::HandleChange(path, source, senderName, sender, value);
    return;
  }
  // Marked modified as usual, but the owners are not told.
  const bool wasInitialised = std::exchange(initialised_, false);
  TModelBaseObject::HandleChange(path, source, senderName, sender, value);
  initialised_ = wasInitialised;
}

#endif

// --------------------------------------------------------------------- TRegistryOptions

void TRegistryOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kRegistryOptionsType);
  AddParam(kForceReloadParam, Value(false), 0);
}

#if defined(CADRELLE_MODEL_CONFIG)

void TRegistryOptions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TOptions::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0 ||
      !SameNameNoCase(command->GetName(), "SystemSettingsChanged")) {
    return;
  }
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    if (auto item = content->QueryItem<IUIElement>(i)) item->ExecuteCommand(command, sender);
  }
}

#endif

void TConsoleSupportOptions::Initialize() {
  TRegistryOptions::Initialize();
  typeName_ = std::string(kConsoleSupportOptionsType);
}

// ------------------------------------------------------------------------ plug-in options

void TPluginsOptions::Initialize() {
  TRegistryOptionsItem::Initialize();
  typeName_ = std::string(kPluginsOptionsType);
  contentItemType_ = std::string(kPluginOptionsType);
}

void TPluginOptions::Initialize() {
  TRegistryOptionsItem::Initialize();
  typeName_ = std::string(kPluginOptionsType);
  contentItemType_ = std::string(kPluginOptionsType);
#if defined(CADRELLE_MODEL_CENTER)
  AddParam("force_update", Value(false), 0);
  fresh_ = false;
#endif
}

void TPreviewServicePluginOptions::Initialize() {
  TPluginOptions::Initialize();
  typeName_ = std::string(kPreviewServicePluginOptionsType);
}

void TLogConsoleWindowPluginOptions::Initialize() {
  TPluginOptions::Initialize();
  typeName_ = std::string(kLogConsolePluginOptionsType);
}

void TPluginOptions::OnSave(IHierStorage* storage) {
  TRegistryOptionsItem::OnSave(storage);
  if (storage) storage->RemoveAttr("type");
}

std::wstring TPluginOptions::GetRegKey() {
  if (HasParam("RegKey")) return TRegistryOptionsItem::GetRegKey();
  std::string group;
  if (auto owner = GetOwner()) group = owner->GetName();
  return std::wstring(kPluginOptionsKeyPrefix) + AnsiToWide(group);
}

#if defined(CADRELLE_MODEL_CENTER)

void TPluginOptions::SetOwner(IBOMObjectOwner* owner) {
  TRegistryOptionsItem::SetOwner(owner);
  fresh_ = true;
}

bool TPluginOptions::FindParam(std::string_view name, Value& value) {
  if (IsAttached() && SameNameNoCase(name, kParamValue) &&
      (fresh_ || OptionBool(*this, "force_update", false))) {
    fresh_ = false;
    ReadValue();
  }
  return TRegistryOptionsItem::FindParam(name, value);
}

Value TPluginOptions::GetParamDef(std::string_view name, const Value& defaultValue) {
  Value value;
  return FindParam(name, value) ? value : defaultValue;
}

#endif

// --------------------------------------------------------------------------- TSPIOptions

#if defined(CADRELLE_MODEL_CONFIG)

std::vector<int> ParseActionList(std::string_view text) {
  std::vector<int> actions;
  if (text.empty()) return actions;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string part(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    char* end = nullptr;
    const long number = std::strtol(part.c_str(), &end, 10);
    const bool whole = end && end != part.c_str() && *end == '\0';
    actions.push_back(whole ? static_cast<int>(number) : 0);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return actions;
}

void TSPIOptions::Initialize() {
  TRegistryOptionsItem::Initialize();
  typeName_ = std::string(kSPIOptionsType);
  readActions_.clear();
  writeActions_.clear();
  writing_ = false;
}

void TSPIOptions::SetOwner(IBOMObjectOwner* owner) {
  readActions_ = ParseActionList(OptionText(*this, "SPIReadAction", ""));
  writeActions_ = ParseActionList(OptionText(*this, "SPIWriteAction", ""));
  // An item without both lists stays inert rather than refusing to attach, which would take
  // its whole list (and the options root) down with it.
  if (IsActive()) {
    TRegistryOptionsItem::SetOwner(owner);
  } else {
    TModelBaseObject::SetOwner(owner);
  }
}

void TSPIOptions::ReadValue() {
  if (!IsActive()) return;
  int32_t result = -1;
  for (int action : readActions_) {
    if (action == 0) continue;
    int32_t value = 0;
    if (!::SystemParametersInfoA(static_cast<UINT>(action), 0, &value, 0)) value = -1;
    result &= value;
    if (result == 0) break;
  }
  params_.SetValue("ParamValue", Value(result));
}

void TSPIOptions::WriteValue() {
  if (!IsActive()) return;
  const int32_t value = OptionInt(*this, "ParamValue", 0);
  for (int action : writeActions_) {
    if (action == 0) continue;
    writing_ = true;
    ::SystemParametersInfoA(static_cast<UINT>(action), static_cast<UINT>(value), nullptr,
                            SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    writing_ = false;
  }
}

void TSPIOptions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TRegistryOptionsItem::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0 || writing_ || !IsAttached() || !IsActive() ||
      !SameNameNoCase(command->GetName(), "SystemSettingsChanged")) {
    return;
  }
  const int action = OptionInt(*command, "SPIWriteAction", 0);
  if (action == 0) return;
  for (int own : writeActions_) {
    if (own == action) {
      ReadValue();
      return;
    }
  }
}

#endif

}  // namespace cadrelle

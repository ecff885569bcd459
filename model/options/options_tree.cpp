#include "model/options/options_tree.h"

#include <algorithm>
#include <cctype>

#include "foundation/app/app_routines.h"
#include "foundation/objectmodel/object_names.h"
#include "model/options/option_params.h"
#include "foundation/storage/hier_storage.h"
#include "model/options/custom_option_items.h"
#include "model/options/options_paths.h"
#include "model/options/run_at_startup.h"
#include "support/graphics/default_font.h"
#include "support/text/encoding.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/skins/skin_manager.h"
#include "foundation/skins/skin_preview_icons.h"
#endif

namespace cadrelle {

void TOptions::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = std::string(kGlobalOptionsType);
  elementTag_ = std::string(kGlobalOptionsType);
  contentItemType_.clear();
#if defined(CADRELLE_MODEL_CENTER)
  isolateItemFailures_ = true;  // a damaged option costs only itself
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  AddParam("IconValue", Value(), 0);
#endif
}

void TGlobalOptions::Initialize() {
  TOptions::Initialize();
  contentItemTag_ = std::string(kGlobalOptionsType);
  registryChanged_ = false;
  otherChanged_ = false;
  notifyCenter_ = false;
}

int32_t TGlobalOptions::ReloadFlags() const noexcept {
  return (registryChanged_ ? kReloadRegistryOptions : 0) |
         (otherChanged_ ? kReloadOtherOptions : 0);
}

void TGlobalOptions::ComputeReloadFlags() {
  registryChanged_ = false;
  otherChanged_ = false;
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (!item || !item->IsModified()) continue;
    if (SameNameNoCase(item->GetTypeName(), kRegistryOptionsType)) {
      registryChanged_ = true;
      if (OptionBool(*item, kForceReloadParam, false)) otherChanged_ = true;
    } else if (!OptionBool(*item, kNoCenterNotifyParam, false)) {
      otherChanged_ = true;
    }
  }
}

#if defined(CADRELLE_MODEL_CONFIG)

void TGlobalOptions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TOptions::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0 ||
      !SameNameNoCase(command->GetName(), "SaveOptions")) {
    return;
  }
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    auto item = content->QueryItem<IUIElement>(i);
    if (item && OptionBool(*item, "notify_on_save", false)) item->ExecuteCommand(command, sender);
  }
  notifyCenter_ = !command->HasParam(kNoCenterNotifyParam);
  SaveOptionsTree();
  command->SetHandled(-1);
  if (!notifyCenter_) command->AddParam(kReloadFlagsParam, Value(ReloadFlags()), 0);
}

void TGlobalOptions::UpdateCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TOptions::UpdateCommand(command, sender);
  if (!command || command->GetHandled() != 0 ||
      !SameNameNoCase(command->GetName(), "SaveOptions")) {
    return;
  }
  command->SetEnabled(sender && sender->IsModified());
  command->SetHandled(-1);
}

bool TGlobalOptions::SaveContentDiff(IHierStorage* storage, IBOMObject* templateObject) {
  ComputeReloadFlags();
  return TOptions::SaveContentDiff(storage, templateObject);
}

void TGlobalOptions::SaveOptionsTree() {
  // Worked out here too: a tree saved in full (no template) never reaches SaveContentDiff.
  ComputeReloadFlags();
  if (HasOwnStorageFile()) {
    Save(nullptr);
    return;
  }
  // A tree without a file of its own still writes its registry items and ends its edit.
  RefPtr<IXMLStorage> scratch = NewXMLStorage(elementTag_);
  Save(scratch.Query<IHierStorage>().get());
  ClearModifiedTree();
}

void TGlobalOptions::ClearModified() {
  if (notifyCenter_ && IsCenterInstanceActive()) {
    const int32_t flags = ReloadFlags();
    if (flags != 0) SendCenterCommand(kCenterCommandOptions, std::to_string(flags));
  }
  TOptions::ClearModified();
}

#endif

void TGeneralOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kGeneralOptionsType);
  AddParam("enable_rule_settings", Value(true), kParamPersistable);
  AddParam("enable_rule_settings_button", Value(true), kParamPersistable);
  AddParam("run_at_startup", Value(true), kParamPersistable);
}

#if defined(CADRELLE_MODEL_CONFIG)

void TGeneralOptions::SetOwner(IBOMObjectOwner* owner) {
  TOptions::SetOwner(owner);
  if (!IsAttached()) return;
  if (const auto run = ReadRunAtStartup()) SetParam("run_at_startup", Value(*run));
}

void TGeneralOptions::ClearModified() {
  WriteRunAtStartup(OptionBool(*this, "run_at_startup", true));
  TOptions::ClearModified();
}

#endif

void TCaptionButtonsOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kCaptionButtonsOptionsType);
  contentItemType_ = std::string(kCaptionButtonsOptionsItemType);
#if defined(CADRELLE_MODEL_CONFIG)
  AddParam("skin_changed", Value(false), 0);
#endif
}

#if defined(CADRELLE_MODEL_CONFIG)

void TCaptionButtonsOptions::SetOwner(IBOMObjectOwner* owner) {
  TOptions::SetOwner(owner);
  if (!IsAttached()) return;
  LoadChosenSkin(false);
  FillValuesFromTemplate(*this, "CustomCaptionButtonsTemplates", "Hint", true);
}

bool TCaptionButtonsOptions::LoadChosenSkin(bool onlyExisting) {
  TSkinManager& skins = ProgramSkinManager();
  const std::wstring name =
      OptionBool(*this, "use_default_skin", true) ? std::wstring() : AnsiToWide(ParamText(*this, "skin"));
  if (onlyExisting && !skins.SkinExists(name)) return false;
  skins.LoadSkin(name);
  RefreshPreviewIcons();
  return true;
}

void TCaptionButtonsOptions::RefreshPreviewIcons() {
  TSkinManager& skins = ProgramSkinManager();
  const int width = ::GetSystemMetrics(SM_CXSMSIZE);
  const int height = ::GetSystemMetrics(SM_CYSMSIZE);
  // Copied: storing a param may run code that asks the manager again.
  const std::vector<std::pair<std::string, std::string>> sources = skins.Sources();
  for (const auto& [image, source] : sources) {
    const std::string param = "IconValue_" + image;
    if (HasParam(param)) SetParam(param, Value(SkinButtonPreviewDescription(skins, image, width, height)));
  }
}

void TCaptionButtonsOptions::SetParam(std::string_view name, const Value& value) {
  if (!SameNameNoCase(name, "menu_on_left_click_delay")) {
    TOptions::SetParam(name, value);
    return;
  }
  Value stored = value;
  try {
    stored = Value(std::clamp(value.ToInt32(), 100, 2000));
  } catch (const std::exception&) {
    // Not a number: the param's own rules decide.
  }
  TOptions::SetParam(name, stored);
}

void TCaptionButtonsOptions::ParamChanged(std::string_view name, const Value& oldValue,
                                          const Value& newValue) {
  Value stored = newValue;
  if (SameNameNoCase(name, "skin")) {
    try {
      const std::string skin = newValue.ToAnsi();
      const std::string relative = RelativeSkinPath(skin, WideToAnsi(ProgramFolder()));
      if (relative != skin) {
        stored = Value(relative);
        params_.SetValue(name, stored);
      }
    } catch (const std::exception&) {
      // A value that is no text stays as it is.
    }
  }
  TOptions::ParamChanged(name, oldValue, stored);
  const bool skinChanged = SameNameNoCase(name, "skin_changed");
  if (!IsAttached() || !(skinChanged || SameNameNoCase(name, "skin") || SameNameNoCase(name, "use_default_skin")))
    return;
  // A name the manager does not know is stored, but the loaded skin stays.
  if (!LoadChosenSkin(true)) return;
  if (skinChanged) params_.SetValue(name, Value(false));
  if (RefPtr<IBOMObject> ui = FindByPath("/UI")) ui->BroadcastEvent(kUIEventIconsChanged, 0, nullptr);
}

#endif

void TCaptionButtonsOptionsItem::Initialize() {
  TModelNodeBase::Initialize();
  typeName_ = std::string(kCaptionButtonsOptionsItemType);
}

std::string RelativeSkinPath(std::string_view skin, std::string_view programFolder) {
  std::string result(skin);
  if (programFolder.empty() || programFolder.size() > skin.size()) return result;
  auto fold = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  const auto it = std::search(skin.begin(), skin.end(), programFolder.begin(), programFolder.end(),
                              [&](char a, char b) { return fold(a) == fold(b); });
  if (it != skin.end()) {
    result.erase(static_cast<std::size_t>(it - skin.begin()), programFolder.size());
  }
  return result;
}

#if defined(CADRELLE_MODEL_CONFIG)

void TUserInterfaceOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kUserInterfaceOptionsType);
  AddParam(kNoCenterNotifyParam, Value(true), 0);
  AddParam("FontName", Value("MS Shell Dlg"), kParamPersistable);
  AddParam("FontSize", Value(kStandardFontSize), kParamPersistable);
}

void TUserInterfaceOptions::SetOwner(IBOMObjectOwner* owner) {
  TOptions::SetOwner(owner);
  if (!IsAttached()) return;
  if (const std::string name = ParamText(*this, "FontName"); !name.empty()) SetDefaultFontName(Utf8ToWide(name));
  if (const int size = ParamInt(*this, "FontSize", kStandardFontSize); size != 0 && size != kStandardFontSize)
    SetDefaultFontSize(size);
}

void TUserInterfaceOptions::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TOptions::ParamChanged(name, oldValue, newValue);
  if (!SameNameNoCase(name, "FontSize")) return;
  if (const int size = ParamInt(*this, "FontSize", 0); size != 0) SetDefaultFontSize(size);
}

#endif

}  // namespace cadrelle

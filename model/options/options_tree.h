#pragma once
// The option nodes of the tree "/Options": the root with its reload flags, the general
// options with the run-at-start-up value, the caption-button options and (configuration
// program) the user-interface options. Registry options and the hot-key and mouse lists have
// their own headers. See docs/options.md.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/options/options_base.h"

namespace cadrelle {

class IHierStorage;

// Reload flags: what the center must read again after the options were saved.
inline constexpr int32_t kReloadOtherOptions = 1;
inline constexpr int32_t kReloadRegistryOptions = 2;

// Base of every option list: stored type and element tag "Options", no content item type (so
// every item names its own type).
class TOptions : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TOptions"; }

 protected:
  void Initialize() override;
};

// The root "/Options".
class TGlobalOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TGlobalOptions"; }

  // The flags worked out by the last save (kReloadOtherOptions | kReloadRegistryOptions).
  int32_t ReloadFlags() const noexcept;
  bool NotifyCenterSwitch() const noexcept { return notifyCenter_; }
  // Clears both flags and works them out over the content items, in order: a modified
  // "REGISTRYOPTIONS" item sets the registry flag, and the other flag too when its
  // force_reload is true; any other modified item sets the other flag unless its
  // no_center_notify is true.
  void ComputeReloadFlags();

#if defined(CADRELLE_MODEL_CONFIG)
  // "SaveOptions": runs the command on every item with notify_on_save, saves the tree (the
  // difference from the template to the own storage file; registry items write themselves)
  // and either tells the center (command 4 with the flags) or, for a command carrying
  // no_center_notify, hands the flags back as its param reload_flags.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // "SaveOptions" is enabled while the sender is modified.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  // After a save: with the notify switch on and a center running, sends center command 4
  // with the decimal flags (never "0").
  void ClearModified() override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Works out the reload flags before the items are written.
  bool SaveContentDiff(IHierStorage* storage, IBOMObject* templateObject) override;
#endif

 private:
#if defined(CADRELLE_MODEL_CONFIG)
  // Writes the tree's own storage file; the registry items write themselves on the way.
  void SaveOptionsTree();
#endif
  bool registryChanged_ = false;
  bool otherChanged_ = false;
  bool notifyCenter_ = false;
};

// "/Options/General".
class TGeneralOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TGeneralOptions"; }

#if defined(CADRELLE_MODEL_CONFIG)
  // Brings the Run value in line with run_at_startup, then clears the mark.
  void ClearModified() override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Once attached, run_at_startup follows the Run value.
  void SetOwner(IBOMObjectOwner* owner) override;
#endif
};

// The UI event "/UI" broadcasts when the caption-button skin changed: lists reload their
// images.
inline constexpr int32_t kUIEventIconsChanged = 7;

// "/Options/CaptionButtons". In the configuration program it loads the chosen skin into the
// program's skin manager and keeps its "IconValue_<image>" params at previews of the skin's
// buttons.
class TCaptionButtonsOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TCaptionButtonsOptions"; }

#if defined(CADRELLE_MODEL_CONFIG)
  // menu_on_left_click_delay is kept within 100..2000 ms.
  void SetParam(std::string_view name, const Value& value) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Loads the chosen skin (whether it exists or not: an unknown one gives the default skin),
  // the preview icons, and ValuesMapping and DisplayValues from
  // "CustomCaptionButtonsTemplates" (names and hints).
  void SetOwner(IBOMObjectOwner* owner) override;
  // A skin inside the program folder is kept relative to it. A change of skin,
  // use_default_skin or skin_changed loads the chosen skin when it exists (else the old one
  // stays), refreshes the previews, sets skin_changed back to false silently and broadcasts
  // kUIEventIconsChanged from "/UI".
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;

 private:
  // False when onlyExisting and the skin manager knows no skin of the chosen name.
  bool LoadChosenSkin(bool onlyExisting);
  void RefreshPreviewIcons();
#endif
};

// An item of the caption-button options: a plain node (a plain UI element in the
// configuration program).
class TCaptionButtonsOptionsItem : public TModelNodeBase {
 protected:
  void Initialize() override;
};

// The skin path as stored: the first occurrence of the program folder (any case) taken out.
std::string RelativeSkinPath(std::string_view skin, std::string_view programFolder);

#if defined(CADRELLE_MODEL_CONFIG)
// "/Options/UserInterface" (configuration program only). Its changes never make the center
// reload (no_center_notify).
// Its FontName and FontSize are the program's default font (support/graphics/default_font.h):
// set when attached (a size of 0 or 8 keeps the standard one) and when FontSize changes.
class TUserInterfaceOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TUserInterfaceOptions"; }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
};
#endif

}  // namespace cadrelle

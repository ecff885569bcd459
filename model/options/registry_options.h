#pragma once
// Options kept in the registry instead of the options document: each item mirrors one
// registry value in its param ParamValue (typed by ParamType, placed by RegRootKey, RegKey and
// the item's name), read when the item is attached and written when it is saved or changed.
// The configuration program writes at save time (or at once with force_update); the center
// writes every change at once. See docs/options.md.
#include <string>
#include <vector>

#include "model/options/options_tree.h"
#include "model/options/registry_value_io.h"

namespace cadrelle {

inline constexpr wchar_t kPluginOptionsKeyPrefix[] =
    L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\";

class TRegistryOptionsItem : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TRegistryOptionsItem"; }

  // The key below the root: the param RegKey, by default the product's key.
  virtual std::wstring GetRegKey();
  // Fills ParamValue from the registry without notification; leaves it as it is when nothing
  // can be read.
  virtual void ReadValue();
  // Stores ParamValue to the registry; errors are swallowed.
  virtual void WriteValue();

  RegistryOptionPlace Place();

 protected:
  void Initialize() override;
  // Reads the value once attached.
  void SetOwner(IBOMObjectOwner* owner) override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Part of saving the options tree: SaveToRegistry.
  void OnSave(IHierStorage* storage) override;
  // The options document keeps the item's place only (name and type), never its value.
  void SaveParams(IHierStorage* storage) override;
  bool SaveParamsDiff(IHierStorage* storage, IBOMObject* templateObject) override;
  // An item with NotifyAboutChanges false keeps its changes to itself.
  void AfterAttach() override;
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;

 public:
  // Part of saving the options tree: a modified item writes its value and takes back the
  // reload request it raised on "/Options/Registry".
  void SaveToRegistry();

 private:
  void SetRegistryListForceReload(bool value);
  bool forwardChanges_ = true;
#endif
};

// "/Options/Registry": the list of registry option items.
class TRegistryOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TRegistryOptions"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "SystemSettingsChanged" goes on to every item (system-parameter items re-read).
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
};

// "/Options/ConsoleSupport".
class TConsoleSupportOptions : public TRegistryOptions {
 public:
  std::string_view ModelClassName() const override { return "TConsoleSupportOptions"; }

 protected:
  void Initialize() override;
};

// "/Options/Registry/PluginsOptions": holder of the plug-in option groups.
class TPluginsOptions : public TRegistryOptionsItem {
 public:
  std::string_view ModelClassName() const override { return "TPluginsOptions"; }

 protected:
  void Initialize() override;
};

// A plug-in's option group and each option in it. Without a RegKey param the value lives
// under "...\Command Center\Plugins\<owner's name>".
class TPluginOptions : public TRegistryOptionsItem {
 public:
  std::string_view ModelClassName() const override { return "TPluginOptions"; }
  std::wstring GetRegKey() override;
#if defined(CADRELLE_MODEL_CENTER)
  // A plug-in sees the registry as it is at its first read after attaching, and at every read
  // with force_update.
  bool FindParam(std::string_view name, Value& value) override;
  // Through FindParam, so the reads above apply to every way of reading a param.
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
#endif

 protected:
  void Initialize() override;
  // Plug-in options are written without a type.
  void OnSave(IHierStorage* storage) override;
#if defined(CADRELLE_MODEL_CENTER)
  void SetOwner(IBOMObjectOwner* owner) override;

 private:
  bool fresh_ = false;
#endif
};

// The same class under the stored type names of two plug-ins' option groups, so that a group
// keeps the type it was made by.
class TPreviewServicePluginOptions : public TPluginOptions {
 protected:
  void Initialize() override;
};
class TLogConsoleWindowPluginOptions : public TPluginOptions {
 protected:
  void Initialize() override;
};

#if defined(CADRELLE_MODEL_CONFIG)
// An option kept as Windows system parameters (configuration program only): ParamValue is the
// AND of the SPIReadAction results, written with every SPIWriteAction.
class TSPIOptions : public TRegistryOptionsItem {
 public:
  std::string_view ModelClassName() const override { return "TSPIOptions"; }
  std::wstring GetRegKey() override { return {}; }
  void ReadValue() override;
  void WriteValue() override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // False when either action list is empty: such an item never reads nor writes.
  bool IsActive() const noexcept { return !readActions_.empty() && !writeActions_.empty(); }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;

 private:
  std::vector<int> readActions_;
  std::vector<int> writeActions_;
  bool writing_ = false;
};

// Comma-separated numbers; what is not a number counts as 0.
std::vector<int> ParseActionList(std::string_view text);
#endif

}  // namespace cadrelle

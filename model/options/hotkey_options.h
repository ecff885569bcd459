#pragma once
// "/Options/HotKeys": the program's global hot keys, one item each. In the configuration
// program every item keeps combined_hot_key (the hot key in force: its hotkey while the list
// and the item are enabled, else "0") and status (0 free, 1 same hot key as another item of
// any hot-key source, 2 taken by another program) up to date while the user edits.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/options/hotkeys_source.h"
#include "model/options/options_tree.h"

namespace cadrelle {

class THotKeysTriggerOptions : public TOptions,
                               public virtual IHotkeysSource,
                               public virtual IHotkeysSourceList {
 public:
  std::string_view ModelClassName() const override { return "THotKeysTriggerOptions"; }

  // --- IHotkeysSource ---
  RefPtr<IHotkeysSourceList> GetSourceList() override;
  std::string GetParamName(std::string_view name) override { return std::string(name); }
  bool IsListEnabled(IBOMObject* list) override;
  RefPtr<IBOMObject> GetList(IBOMObject* object) override;

  // --- IHotkeysSourceList ---
  void Register(IHotkeysSource* source) override;
  void Unregister(IHotkeysSource* source) override;
  int GetCount() override { return static_cast<int>(sources_.size()); }
  RefPtr<IHotkeysSource> GetSource(int index) override;

#if defined(CADRELLE_MODEL_CONFIG)
  // A change of the list's Enabled sets every item's combined hot key from the new value.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  // "DeleteListItem" first releases the item's hot key (combined_hot_key "0"), so that its
  // collision partner is freed; "CreateNewElement" makes a custom hot key from a template.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Only custom hot keys can be deleted; "CreateNewElement" is always enabled.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  // For an item (of the list's item type, or custom) its list; otherwise the sender itself.
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  std::string GetNewItemBaseName() override { return "custom_hotkey"; }
  // Searchable: the items whose HK_Group is not 0, while the list is enabled.
  void PrepareSearchableItems(IUIList* list) override;
  int GetSearchableItemCount(IUIList* list) override;
  void GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) override;
#endif

 protected:
  void Initialize() override;
  // Registers the list as the first hot-key source.
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Works out the combined hot key of every item of every registered source.
  void AfterAttach() override;
#endif

 private:
  struct Registration {
    IHotkeysSource* source = nullptr;
    RefPtr<IUnknownLike> hold;  // empty for the list itself
  };
  std::vector<Registration> sources_;
#if defined(CADRELLE_MODEL_CONFIG)
  std::vector<int> searchable_;
#endif
};

class THotKeysTriggerOptionsItem : public TEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "THotKeysTriggerOptionsItem"; }

#if defined(CADRELLE_MODEL_CONFIG)
  // hotkey and Enabled set combined_hot_key; combined_hot_key runs the collision test.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  Value GetDisplayValue(IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Custom texts from its template and the language bindings of Caption and Hint.
  void SetOwner(IBOMObjectOwner* owner) override;
#endif
};

#if defined(CADRELLE_MODEL_CONFIG)
// The list an item of a hot-key source belongs to (through an edit copy, the list of the
// element it copies), with its source; null when the owner is no hot-key source.
std::pair<RefPtr<IBOMObject>, RefPtr<IHotkeysSource>> HotkeySourceOf(IBOMObject* item);

// Sets combined_hot_key of the item from its list's and its own switch and its hot key.
void UpdateCombinedHotKey(IBOMObject& item, IHotkeysSource& source, bool listEnabled,
                          bool itemEnabled, const Value& hotKey);

// The collision test of a change of combined_hot_key from oldText to newText: sets the status
// of the changed item and of the items of every source it collided or collides with.
void CheckHotkeyCollision(IBOMObject& item, IHotkeysSource& source, const std::string& oldText,
                          const std::string& newText);
#endif

}  // namespace cadrelle

#include "model/options/hotkey_options.h"

#include <algorithm>

#include "foundation/objectmodel/object_names.h"
#include "model/options/hotkey_probe.h"
#include "model/options/option_params.h"
#include "model/options/options_paths.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "model/options/custom_option_items.h"
#include "support/text/encoding.h"
#include "ui/core/element/ui_element_interfaces.h"
#endif

namespace cadrelle {

namespace {

constexpr std::string_view kHotkey = "hotkey";
constexpr std::string_view kEnabled = "Enabled";
constexpr std::string_view kCombined = "combined_hot_key";
constexpr std::string_view kStatus = "status";
constexpr char kNoHotKey[] = "0";

}  // namespace

// -------------------------------------------------------------------- the hot-key list

void THotKeysTriggerOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kHotKeysOptionsType);
  contentItemType_ = std::string(kHotKeysOptionsItemType);
  AddParam(kEnabled, Value(true), kParamPersistable);
  sources_.clear();
}

RefPtr<IHotkeysSourceList> THotKeysTriggerOptions::GetSourceList() {
  return RefPtr<IHotkeysSourceList>(this);
}

bool THotKeysTriggerOptions::IsListEnabled(IBOMObject* list) {
  return list && OptionBool(*list, kEnabled, false);
}

RefPtr<IBOMObject> THotKeysTriggerOptions::GetList(IBOMObject* object) {
  if (!object) return nullptr;
  const std::string base = object->FindByPath(kOptionsPath) ? std::string(kOptionsPath) + "/" : "/";
  return object->FindByPath(base + GetName());
}

void THotKeysTriggerOptions::Register(IHotkeysSource* source) {
  if (!source) return;
  Registration entry;
  entry.source = source;
  if (source != static_cast<IHotkeysSource*>(this)) entry.hold = RefPtr<IUnknownLike>(source);
  sources_.push_back(std::move(entry));
}

void THotKeysTriggerOptions::Unregister(IHotkeysSource* source) {
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    if (it->source == source) {
      sources_.erase(std::next(it).base());
      return;
    }
  }
}

RefPtr<IHotkeysSource> THotKeysTriggerOptions::GetSource(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return RefPtr<IHotkeysSource>(sources_[static_cast<std::size_t>(index)].source);
}

void THotKeysTriggerOptions::SetOwner(IBOMObjectOwner* owner) {
  TOptions::SetOwner(owner);
  if (!IsAttached()) return;
  Register(this);
#if defined(CADRELLE_MODEL_CONFIG)
  FillValuesFromTemplate(*this, "CustomHotkeyTemplates", "Caption", false);
#endif
}

void THotKeysTriggerOptions::ClearOwner() {
  sources_.clear();
  TOptions::ClearOwner();
}

#if defined(CADRELLE_MODEL_CONFIG)

void THotKeysTriggerOptions::AfterAttach() {
  const RefPtr<IBOMObject> keepAlive(this);
  // Copied first: setting a combined hot key may run code that registers more sources.
  std::vector<RefPtr<IHotkeysSource>> sources;
  for (int i = 0; i < GetCount(); ++i) sources.push_back(GetSource(i));
  for (auto& source : sources) {
    RefPtr<IBOMObject> list = source->GetList(this);
    if (!list) continue;
    const bool listEnabled = source->IsListEnabled(list.get());
    auto content = list->GetContent();
    for (int i = 0; content && i < content->Count(); ++i) {
      RefPtr<IBOMObject> item = content->GetItemI(i);
      if (!item) continue;
      UpdateCombinedHotKey(*item, *source, listEnabled,
                           OptionBool(*item, source->GetParamName(kEnabled), true),
                           item->GetParamDef(source->GetParamName(kHotkey), Value(kNoHotKey)));
    }
  }
  TOptions::AfterAttach();
}

bool THotKeysTriggerOptions::VerifyParamChange(std::string_view name, const Value& oldValue,
                                               const Value& newValue, IBOMObject* sender) {
  if (!TOptions::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  if (!SameNameNoCase(name, kEnabled)) return true;
  bool listEnabled = false;
  try {
    listEnabled = newValue.ToBool();
  } catch (const std::exception&) {
  }
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (!item) continue;
    UpdateCombinedHotKey(*item, *this, listEnabled, OptionBool(*item, kEnabled, true),
                         item->GetParamDef(kHotkey, Value(kNoHotKey)));
  }
  return true;
}

void THotKeysTriggerOptions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  if (command && command->GetHandled() == 0 &&
      SameNameNoCase(command->GetName(), "CreateNewElement")) {
    RefPtr<IUIList> list = GetListFor(sender ? sender : this);
    if (list && CreateCustomItem(*command, *list, GetNewItemBaseName())) command->SetHandled(-1);
    return;
  }
  if (command && command->GetHandled() == 0 && sender &&
      SameNameNoCase(command->GetName(), "DeleteListItem")) {
    auto content = GetContent();
    if (content && content->GetItemByName(sender->GetName()).get() ==
                       static_cast<IBOMObject*>(sender)) {
      sender->SetParam(kCombined, Value(kNoHotKey));
    }
  }
  TOptions::ExecuteCommand(command, sender);
}

void THotKeysTriggerOptions::UpdateCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TOptions::UpdateCommand(command, sender);
  if (command) UpdateCustomListCommand(*command, sender);
}

RefPtr<IUIList> THotKeysTriggerOptions::GetListFor(IUIElement* sender) {
  return ListOfItem(sender, sender && (SameNameNoCase(sender->GetTypeName(), contentItemType_) || sender->HasParam("Custom")));
}

void THotKeysTriggerOptions::PrepareSearchableItems(IUIList*) {
  searchable_.clear();
  if (!OptionBool(*this, kEnabled, true)) return;
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (item && OptionInt(*item, "HK_Group", 0) != 0) searchable_.push_back(i);
  }
}

int THotKeysTriggerOptions::GetSearchableItemCount(IUIList*) {
  return static_cast<int>(searchable_.size());
}

void THotKeysTriggerOptions::GetSearchableItemInfo(IUIList*, int index,
                                                   TSearchableItemInfo& info) {
  if (index < 0 || index >= static_cast<int>(searchable_.size())) return;
  auto content = GetContent();
  RefPtr<IBOMObject> item =
      content ? content->GetItemI(searchable_[static_cast<std::size_t>(index)]) : nullptr;
  if (!item) return;
  info.Name = item->GetName();
  info.Texts = {OptionItemSearchText(*item), AnsiToWide(info.Name),
                AnsiToWide(std::to_string(OptionInt(*item, "HK_Group", 0)))};
}

#endif

// -------------------------------------------------------------------- a hot-key item

void THotKeysTriggerOptionsItem::Initialize() {
  TEnabledItem::Initialize();
  typeName_ = std::string(kHotKeysOptionsItemType);
  AddParam(kHotkey, Value(kNoHotKey), kParamPersistable);
#if defined(CADRELLE_MODEL_CONFIG)
  AddParam(kCombined, Value(kNoHotKey), 0);
  AddParam(kStatus, Value(0), 0);
  AddOptionItemTextParams(*this);
#endif
}

#if defined(CADRELLE_MODEL_CONFIG)

bool THotKeysTriggerOptionsItem::VerifyParamChange(std::string_view name, const Value& oldValue,
                                                   const Value& newValue, IBOMObject* sender) {
  if (!TEnabledItem::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  IBOMObject* changed = sender ? sender : this;
  const bool isHotkey = SameNameNoCase(name, kHotkey);
  const bool isEnabled = SameNameNoCase(name, kEnabled);
  if (!isHotkey && !isEnabled && !SameNameNoCase(name, kCombined)) return true;
  auto [list, source] = HotkeySourceOf(changed);
  if (!source) return true;
  if (isHotkey || isEnabled) {
    bool itemEnabled = OptionBool(*changed, kEnabled, true);
    if (isEnabled) {
      try {
        itemEnabled = newValue.ToBool();
      } catch (const std::exception&) {
      }
    }
    UpdateCombinedHotKey(*changed, *source, source->IsListEnabled(list.get()), itemEnabled,
                         isHotkey ? newValue : changed->GetParamDef(kHotkey, Value(kNoHotKey)));
    return true;
  }
  std::string oldText = kNoHotKey;
  std::string newText = kNoHotKey;
  try {
    oldText = oldValue.IsEmpty() ? std::string(kNoHotKey) : oldValue.ToAnsi();
    newText = newValue.IsEmpty() ? std::string(kNoHotKey) : newValue.ToAnsi();
  } catch (const std::exception&) {
  }
  CheckHotkeyCollision(*changed, *source, oldText, newText);
  return true;
}

void THotKeysTriggerOptionsItem::SetOwner(IBOMObjectOwner* owner) {
  TEnabledItem::SetOwner(owner);
  if (!IsAttached()) return;
  // Built-in hot keys read the texts named after themselves ("Action_AltMinimize_Caption").
  const std::string actionName = OptionText(*this, "action_name", "");
  BindCustomItemTexts(*this, "CustomHotkeyTemplates", actionName, actionName, false);
}

Value THotKeysTriggerOptionsItem::GetDisplayValue(IUIElement*) {
  return OptionItemDisplayValue(*this);
}

std::pair<RefPtr<IBOMObject>, RefPtr<IHotkeysSource>> HotkeySourceOf(IBOMObject* item) {
  auto* slave = dynamic_cast<IBOMObjectSlave*>(item);
  if (!slave) return {};
  RefPtr<IBOMObject> list(slave->GetOwner().get());
  // Through an edit copy, the list is the one of the element it copies.
  if (auto proxy = list.Query<IUISingleSourceProxy>()) {
    if (auto source = proxy->GetSource()) list = RefPtr<IBOMObject>(source.get());
  }
  auto source = list.Query<IHotkeysSource>();
  if (!source) return {};
  return {list, source};
}

void UpdateCombinedHotKey(IBOMObject& item, IHotkeysSource& source, bool listEnabled,
                          bool itemEnabled, const Value& hotKey) {
  Value combined(kNoHotKey);
  if (listEnabled && itemEnabled && !hotKey.IsEmpty()) combined = hotKey;
  item.SetParam(source.GetParamName(kCombined), combined);
}

void CheckHotkeyCollision(IBOMObject& item, IHotkeysSource& source, const std::string& oldText,
                          const std::string& newText) {
  struct Entry {
    RefPtr<IBOMObject> object;
    RefPtr<IHotkeysSource> source;
    std::string Param(std::string_view name) const { return source->GetParamName(name); }
    std::string Combined() const { return OptionText(*object, Param(kCombined), kNoHotKey); }
    int32_t Status() const { return OptionInt(*object, Param(kStatus), 0); }
    void SetStatus(int32_t value) const { object->SetParam(Param(kStatus), Value(value)); }
  };
  std::vector<Entry> entries;
  if (auto sources = source.GetSourceList()) {
    for (int s = 0; s < sources->GetCount(); ++s) {
      RefPtr<IHotkeysSource> each = sources->GetSource(s);
      RefPtr<IBOMObject> list = each ? each->GetList(&item) : nullptr;
      auto content = list ? list->GetContent() : nullptr;
      for (int i = 0; content && i < content->Count(); ++i) {
        if (auto object = content->GetItemI(i)) entries.push_back({object, each});
      }
    }
  }
  auto isChangedItem = [&](const Entry& e) {
    return e.source.get() == &source && SameNameNoCase(e.object->GetName(), item.GetName());
  };

  int32_t status = IsHotKeyTakenByOtherProgram(newText) ? 2 : 0;
  const auto partners = std::count_if(entries.begin(), entries.end(),
                                      [&](const Entry& e) { return e.Combined() == oldText; });
  if (partners == 2) {
    for (const auto& e : entries) {
      if (e.Combined() == oldText && e.Status() != 2) e.SetStatus(0);
    }
  }
  if (status == 0 && newText != kNoHotKey) {
    for (const auto& e : entries) {
      if (!isChangedItem(e) && e.Combined() == newText && e.Status() != 2) {
        e.SetStatus(1);
        status = 1;
      }
    }
  }
  item.SetParam(source.GetParamName(kStatus), Value(status));
}

#endif

}  // namespace cadrelle

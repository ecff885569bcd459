#include "model/options/mouse_options.h"

#include <algorithm>

#include "foundation/objectmodel/object_names.h"
#include "model/options/option_params.h"
#include "model/options/options_paths.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "model/options/custom_option_items.h"
#endif

namespace cadrelle {

namespace {

constexpr std::string_view kEnabled = "Enabled";
constexpr std::string_view kHotSpot = "hot_spot";
constexpr std::string_view kModifiers = "modifiers";
constexpr std::string_view kDoubleClick = "doubleclick";
constexpr std::string_view kStatus = "status";

// Combinations the system keeps for itself: minimize, maximize and close buttons clicked,
// the title bar's menu and double click, and the taskbar button's clicks.
constexpr MouseTriple kReserved[] = {
    {8, 1, false}, {9, 1, false},  {20, 1, false}, {2, 2, false},
    {2, 1, true},  {22, 1, false}, {22, 2, false}, {22, 16, false},
};

}  // namespace

MouseTriple MouseTripleOf(IBOMObject& item) {
  return MouseTriple{OptionInt(item, kHotSpot, 2), OptionInt(item, kModifiers, 2),
                     OptionBool(item, kDoubleClick, false)};
}

bool IsReservedMouseTriple(const MouseTriple& triple) {
  return std::find(std::begin(kReserved), std::end(kReserved), triple) != std::end(kReserved);
}

// ------------------------------------------------------------------------ the list

void TMouseOptions::Initialize() {
  TOptions::Initialize();
  typeName_ = std::string(kMouseOptionsType);
  contentItemType_ = std::string(kMouseOptionsItemType);
}

#if defined(CADRELLE_MODEL_CONFIG)

void TMouseOptions::SetOwner(IBOMObjectOwner* owner) {
  TOptions::SetOwner(owner);
  if (!IsAttached()) return;
  MouseCollisionChecker().SetRoot(OptionText(*this, "RootName", "/"));
  FillValuesFromTemplate(*this, "CustomMouseHotkeyTemplates", "Caption", false);
}

void TMouseOptions::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  if (command && command->GetHandled() == 0 &&
      SameNameNoCase(command->GetName(), "CreateNewElement")) {
    RefPtr<IUIList> list = GetListFor(sender ? sender : this);
    command->SetHandled(list && CreateCustomItem(*command, *list, GetNewItemBaseName()) ? -1 : -2);
    return;
  }
  TOptions::ExecuteCommand(command, sender);
}

void TMouseOptions::UpdateCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TOptions::UpdateCommand(command, sender);
  if (command) UpdateCustomListCommand(*command, sender);
}

RefPtr<IUIList> TMouseOptions::GetListFor(IUIElement* sender) {
  return ListOfItem(sender, sender && (SameNameNoCase(sender->GetTypeName(), contentItemType_)));
}

int TMouseOptions::GetSearchableItemCount(IUIList* list) {
  return OptionBool(*this, kEnabled, false) ? TOptions::GetSearchableItemCount(list) : 0;
}

std::wstring TMouseOptions::GetSearchableItemText(IUIElement* item) {
  return item ? OptionItemSearchText(*item) : std::wstring();
}

void TMouseOptions::AfterAttach() {
  struct Entry {
    RefPtr<IBOMObject> item;
    MouseTriple triple;
    bool reserved;
  };
  std::vector<Entry> enabled;
  auto content = GetContent();
  for (int i = 0; content && i < content->Count(); ++i) {
    RefPtr<IBOMObject> item = content->GetItemI(i);
    if (!item || !OptionBool(*item, kEnabled, false)) continue;
    const MouseTriple triple = MouseTripleOf(*item);
    enabled.push_back({item, triple, IsReservedMouseTriple(triple)});
  }
  // Statuses only go up here: 0, then 1 for a shared triple, 2 for a reserved one.
  auto raise = [](IBOMObject& item, int32_t status) {
    if (OptionInt(item, kStatus, 0) < status) item.SetParam(kStatus, Value(status));
  };
  for (std::size_t i = 0; i < enabled.size(); ++i) {
    if (enabled[i].reserved) {
      raise(*enabled[i].item, 2);
      continue;
    }
    for (std::size_t j = i + 1; j < enabled.size(); ++j) {
      if (!enabled[j].reserved && enabled[j].triple == enabled[i].triple) {
        raise(*enabled[i].item, 1);
        raise(*enabled[j].item, 1);
      }
    }
  }
  TOptions::AfterAttach();
}

#endif

// ------------------------------------------------------------------------ an item

void TMouseOptionsItem::Initialize() {
  TEnabledItem::Initialize();
  typeName_ = std::string(kMouseOptionsItemType);
  AddParam(kEnabled, Value(false), kParamPersistable);
  AddParam(kHotSpot, Value(2), kParamPersistable);
  AddParam(kModifiers, Value(2), kParamPersistable);
  AddParam(kDoubleClick, Value(false), kParamPersistable);
#if defined(CADRELLE_MODEL_CONFIG)
  AddParam(kStatus, Value(0), 0);
  AddOptionItemTextParams(*this);
#endif
}

#if defined(CADRELLE_MODEL_CONFIG)

void TMouseOptionsItem::SetOwner(IBOMObjectOwner* owner) {
  TEnabledItem::SetOwner(owner);
  if (!IsAttached()) return;
  // A custom item's texts come from its template object; a built-in one reads the texts of
  // its action, the name up to the first "_" ("Action_MinimizeToTray_Caption").
  std::string templateObject = OptionText(*this, "ObjectName", "");
  if (templateObject.empty()) templateObject = OptionText(*this, "action_name", "");
  const std::string base = HasParam("Custom") ? templateObject : name_.substr(0, name_.find('_'));
  BindCustomItemTexts(*this, "CustomMouseHotkeyTemplates", templateObject, base, true);
  auto& checker = MouseCollisionChecker();
  checker.AddItem(checker.RelativePath(*this));
}

Value TMouseOptionsItem::GetDisplayValue(IUIElement*) { return OptionItemDisplayValue(*this); }

bool TMouseOptionsItem::VerifyParamChange(std::string_view name, const Value& oldValue,
                                          const Value& newValue, IBOMObject* sender) {
  if (!TEnabledItem::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  IBOMObject* changed = sender ? sender : this;
  if (!changed->IsAttached()) return true;
  for (std::string_view watched : {kEnabled, kHotSpot, kModifiers, kDoubleClick}) {
    if (SameNameNoCase(name, watched)) {
      MouseCollisionChecker().CheckChange(*changed, watched, newValue, oldValue);
      break;
    }
  }
  return true;
}

void TMouseOptionsItem::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  const RefPtr<IBOMObject> keepAlive(this);
  TEnabledItem::ExecuteCommand(command, sender);
  if (command && command->GetHandled() == 0 && SameNameNoCase(command->GetName(), "OnCreate")) {
    SetParam(kEnabled, Value(false));
  }
}

// ------------------------------------------------------------------ collision checker

TCollisionChecker& MouseCollisionChecker() {
  static TCollisionChecker checker;
  return checker;
}

void TCollisionChecker::SetRoot(std::string prefix) { root_ = std::move(prefix); }

std::string TCollisionChecker::RelativePath(IBOMObject& item) const {
  std::string path = item.GetPath();
  if (path.size() >= root_.size() && SameNameNoCase(std::string_view(path).substr(0, root_.size()), root_)) {
    path.erase(0, root_.size());
  }
  return path;
}

void TCollisionChecker::AddItem(std::string_view path) {
  for (const auto& known : items_) {
    if (SameNameNoCase(known, path)) return;
  }
  items_.emplace_back(path);
}

void TCollisionChecker::CheckChange(IBOMObject& item, std::string_view name,
                                    const Value& newValue, const Value& oldValue) {
  const RefPtr<IBOMObject> keepAlive(&item);
  const bool itemEnabled = OptionBool(item, kEnabled, false);
  bool newBool = false;
  try {
    newBool = newValue.ToBool();
  } catch (const std::exception&) {
  }
  const bool changesEnabled = SameNameNoCase(name, kEnabled);
  const bool disabled = changesEnabled ? !newBool : !itemEnabled;

  const MouseTriple oldTriple = MouseTripleOf(item);
  MouseTriple newTriple = oldTriple;
  try {
    if (SameNameNoCase(name, kHotSpot)) newTriple.hotSpot = newValue.ToInt32();
    if (SameNameNoCase(name, kModifiers)) newTriple.modifiers = newValue.ToInt32();
    if (SameNameNoCase(name, kDoubleClick)) newTriple.doubleClick = newBool;
  } catch (const std::exception&) {
  }

  int32_t status = !disabled && IsReservedMouseTriple(newTriple) ? 2 : 0;
  RefPtr<IBOMObject> root = item.FindByPath("/");
  if (!root) return;
  const std::string ownPath = RelativePath(item);
  std::vector<RefPtr<IBOMObject>> others;
  for (const auto& path : items_) {
    if (SameNameNoCase(path, ownPath)) continue;
    RefPtr<IBOMObject> other = root->FindByPath(path);
    if (other && other.get() != &item && OptionBool(*other, kEnabled, false)) {
      others.push_back(other);
    }
  }
  // The item leaves its old combination: a partner left alone there is free again (one that
  // still shares it with a third keeps its mark).
  int partners = 0;
  RefPtr<IBOMObject> lonePartner;
  for (const auto& other : others) {
    if (MouseTripleOf(*other) == oldTriple) {
      ++partners;
      if (!lonePartner && OptionInt(*other, kStatus, 0) != 2) lonePartner = other;
    }
  }
  if (partners == 1 && lonePartner) lonePartner->SetParam(kStatus, Value(0));
  if (status == 0 && !disabled) {
    for (const auto& other : others) {
      if (MouseTripleOf(*other) == newTriple) {
        other->SetParam(kStatus, Value(1));
        status = 1;
      }
    }
  }
  item.SetParam(kStatus, Value(status));
}

#endif

}  // namespace cadrelle

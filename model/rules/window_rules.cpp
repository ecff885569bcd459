#include "model/rules/window_rules.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "foundation/icons/window_icon_description.h"
#include "foundation/objectmodel/object_names.h"
#include "model/rules/copy_settings.h"
#include "model/rules/edited_node.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_values.h"
#include "model/rules/rule_search_index.h"
#include "model/rules/rule_window_names.h"
#include "support/text/encoding.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/languages/multi_languages.h"
#include "ui/core/commands/picked_window_param.h"
#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/element/element_services.h"
#include "ui/core/element/list_routines.h"
#include "ui/core/element/param_access.h"
#include "ui/core/proxy/content_accessor.h"
#include "ui/core/undo/ui_context_services.h"
#endif
#endif

namespace cadrelle {

namespace {

constexpr std::string_view kTieBreakKinds[3] = {kCaptionCriterionType, kClassCriterionType,
                                                kFileCriterionType};

int32_t ClampedDifference(int64_t d) {
  return static_cast<int32_t>(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::optional<int32_t> StoredItemIndex(IBOMObject& rule) {
  Value value;
  if (!rule.FindParam(kItemIndexParam, value)) return std::nullopt;
  try {
    return value.ToInt32();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

#if defined(CADRELLE_MODEL_CENTER)
// What the element's children name of the rule's own children, as the load of the children
// reads the elements: by the name attribute, else by the tag (which may also find a child by its
// type, so a tag that names another child counts too).
struct NamedChildren {
  bool besidesConditions = false;             // actions or triggers, or anything else
  bool besidesConditionsAndTriggers = false;  // actions, or anything else
  // Of the triggers, the items named by their name attribute in the list's "content"; or the
  // whole list, where its element holds anything else (attributes, other children, an item
  // without a name).
  std::vector<std::string> triggers;
  bool triggersWhole = false;
};

// The trigger items the rule's "triggers" element names (NamedChildren).
void NameTriggers(IHierStorage& element, NamedChildren& named) {
  for (int i = 0; i < element.GetAttrCount(); ++i)
    if (element.GetAttrName(i) != "name") named.triggersWhole = true;
  const int count = element.GetChildCount("");
  for (int i = 0; i < count && !named.triggersWhole; ++i) {
    RefPtr<IHierStorage> child = element.GetChild("", i);
    if (!child) continue;
    const std::string tag = child->GetName();
    if (!tag.empty() && tag.front() == '#') continue;
    if (tag != "content" || child->GetAttrCount() > 0) {
      named.triggersWhole = true;
      break;
    }
    const int items = child->GetChildCount("");
    for (int k = 0; k < items; ++k) {
      RefPtr<IHierStorage> item = child->GetChild("", k);
      if (!item) continue;
      const std::string itemTag = item->GetName();
      if (!itemTag.empty() && itemTag.front() == '#') continue;
      const std::string name = item->GetAttr("name", Value(std::string())).ToAnsi();
      if (name.empty()) {
        named.triggersWhole = true;
        break;
      }
      named.triggers.push_back(name);
    }
  }
}

NamedChildren ChildrenNamed(IHierStorage& element) {
  NamedChildren named;
  const int count = element.GetChildCount("");
  for (int i = 0; i < count && !named.besidesConditionsAndTriggers; ++i) {
    RefPtr<IHierStorage> child = element.GetChild("", i);
    if (!child) continue;
    const std::string tag = child->GetName();
    if (tag.empty() || tag.front() == '#' || tag == "params" || tag == "content") continue;
    const std::string name = child->GetAttr("name", Value(tag)).ToAnsi();
    auto names = [&](std::string_view kept) { return SameNameNoCase(name, kept) && SameNameNoCase(tag, kept); };
    if (names("conditions")) continue;
    named.besidesConditions = true;
    named.besidesConditionsAndTriggers = !names("triggers");
    if (!named.besidesConditionsAndTriggers) NameTriggers(*child, named);
  }
  return named;
}
#endif

}  // namespace

RuleOrderKey MakeRuleOrderKey(IBOMObject& rule) {
  RuleOrderKey key;
  key.itemIndex = StoredItemIndex(rule);
  RefPtr<IBOMObject> list = rule.FindByPath(kRuleCriterionsPath);
  RefPtr<IBOMCollection> criteria = list ? list->GetContent() : nullptr;
  if (!criteria) return key;
  const int count = criteria->Count();
  for (int i = 0; i < count; ++i) {
    RefPtr<ICriterion> criterion = criteria->QueryItem<ICriterion>(i);
    if (criterion) key.weight += criterion->GetWeight();
  }
  for (int k = 0; k < 3; ++k) {
    key.criteria[k] = criteria->GetItemByName(kTieBreakKinds[k]).Query<ICriterion>();
    if (key.criteria[k]) key.criterionWeights[k] = key.criteria[k]->GetWeight();
  }
  return key;
}

int32_t CompareRuleOrder(const RuleOrderKey& rule, const RuleOrderKey& other) {
  if (other.weight != rule.weight) return ClampedDifference(int64_t{other.weight} - rule.weight);
  for (int k = 0; k < 3; ++k) {
    if (!rule.criteria[k] || !other.criteria[k] || rule.criterionWeights[k] == 0) continue;
    const int32_t d = rule.criteria[k]->CompareTo(other.criteria[k].get());
    if (d != 0) return d;
  }
  if (rule.itemIndex && other.itemIndex)
    return ClampedDifference(int64_t{*rule.itemIndex} - *other.itemIndex);
  return 0;
}

// ---------------------------------------------------------------------------- TWindowRule

void TWindowRule::Initialize() {
  TEnabledItem::Initialize();
  typeName_ = kWindowRuleType;
  elementTag_ = "window_rule";
  ApplyPredefinedStructure();
}

void TWindowRule::ApplyPredefinedStructure() { SetTemplateByName("WindowRulePredefinedStructure"); }

void TWindowRule::LoadChildren(IHierStorage* storage) {
  if (!kConfigModel && !IsEnabled()) return;
#if defined(CADRELLE_MODEL_CENTER)
  const NamedChildren named = ChildrenNamed(*storage);
  loadedOwnChildren_ = loadedOwnChildren_ || named.besidesConditions;
  loadedOwnActions_ = loadedOwnActions_ || named.besidesConditionsAndTriggers;
  ownTriggersUnknown_ = ownTriggersUnknown_ || named.triggersWhole;
  ownTriggers_.insert(ownTriggers_.end(), named.triggers.begin(), named.triggers.end());
#endif
  TEnabledItem::LoadChildren(storage);
}

bool TWindowRule::Matches(const TWindowInfo& info) {
  RefPtr<IBOMCollection> children = GetChildren();
  RefPtr<IBOMObject> conditions = children ? children->GetItemByName("conditions") : nullptr;
  RefPtr<IBOMCollection> items = conditions ? conditions->GetContent() : nullptr;
  if (!items) return false;
  const int count = items->Count();
  for (int i = 0; i < count; ++i) {
    RefPtr<ICondition> condition = items->QueryItem<ICondition>(i);
    if (condition && condition->IsEnabled() && condition->Matches(info)) return true;
  }
  return false;
}

int32_t TWindowRule::GetWeight() { return MakeRuleOrderKey(*this).weight; }

int32_t TWindowRule::Compare(IWindowRule* other) {
  if (!other) return 0;
  if (other == static_cast<IWindowRule*>(this)) return 0;
  return CompareRuleOrder(MakeRuleOrderKey(*this), MakeRuleOrderKey(*other));
}

#if defined(CADRELLE_MODEL_CONFIG)

namespace {

WindowIconDescriber g_iconDescriber = &GetWindowIconDescription;

// The rule windows are the UI root's, which the control layer reaches (the element services).
bool OpenRuleWindow(IBOMObject& rule, const std::string& name) {
  const UIElementServices& windows = GetUIElementServices();
  const RefPtr<IUIElement> root = rule.FindByPath("/").Query<IUIElement>();
  if (!root) return false;
  const std::string context = RuleWindowContext(name);
  const bool open = windows.findWindow(&rule, std::string(kRuleWindowName) + "_" + name) != nullptr;
  const RefPtr<IUIElement> window = windows.openWindowAlias(&rule, name, kRuleWindowName, root.get(), context);
  if (!window) return false;
  if (open && GetUIContextServices().applyContext) GetUIContextServices().applyContext(window.get(), context);
  windows.setWindowCaption(window.get(), AnsiToWide(name));
  windows.bringWindowToFront(window.get());
  return true;
}

bool AddRuleInItsWindow(IBOMObject& rules, const std::string& name) {
  const UIElementServices& windows = GetUIElementServices();
  const RefPtr<IUIElement> root = rules.FindByPath("/").Query<IUIElement>();
  if (!root) return false;
  if (const RefPtr<IUIElement> open = windows.findWindow(&rules, std::string(kRuleWindowName) + "_" + name)) {
    windows.bringWindowToFront(open.get());
    return true;
  }
  const RefPtr<IUIElement> window = windows.openWindowAlias(&rules, name, kRuleWindowName, root.get(), {});
  const RefPtr<IUIElement> element = window ? GetUIContextServices().windowElement(window.get()) : nullptr;
  const RefPtr<IUIList> list = element ? element->FindList(kWindowRulesPath) : nullptr;
  // The rule is made in the window's edit, so that Cancel takes it back.
  if (!list || !RunAddListItemCommand(name, list.get(), false)) return false;
  if (const auto& apply = GetUIContextServices().applyContext)
    apply(window.get(), RuleWindowContext(name) + kNewRulePageContext);
  windows.bringWindowToFront(window.get());
  return true;
}

}  // namespace

void SetWindowIconDescriber(WindowIconDescriber describer) noexcept { g_iconDescriber = describer; }

void TWindowRule::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TEnabledItem::ExecuteCommand(command, sender);
  if (!command) return;
  const std::string name = command->GetName();
  // The commands that change the rule change it as the sender's edit holds it.
  if (name == "UpdateCriterions" || name == "StoreContext" || name == "RestoreContext") {
    const RefPtr<IBOMObject> target = EditedNode(*this, sender);
    if (RefPtr<IUIElement> criteria = target->FindByPath(kRuleCriterionsPath).Query<IUIElement>())
      criteria->ExecuteCommand(command, criteria.get());
    if (name == "UpdateCriterions") {
      const PickedWindowParam picked = PickedWindowOf(command);
      if (picked.gone) return;  // the window went before the command ran: the icon stays
      std::string icon =
          picked.info && g_iconDescriber ? g_iconDescriber(picked.info->Wnd) : std::string();
      if (icon.empty())
        if (RefPtr<IBOMObject> ui = FindByPath("/UI")) icon = ParamText(*ui, "EmptyRuleIcon");
      if (target->HasParam("IconValue"))
        target->SetParam("IconValue", Value(icon));
      else
        target->AddParam("IconValue", Value(icon), kParamPersistable);
    }
  } else if (name == "EditListItem") {
    command->SetHandled(OpenRuleWindow(*this, GetName()) ? -1 : -2);
  } else if (name == "RestoreToDefault" || name == "OnCreate") {
    // The default rule as the same edit holds it, when the edit reaches it.
    const RefPtr<IBOMObject> target = EditedNode(*this, sender);
    RefPtr<IBOMObject> source = target->FindByPath(kDefaultWindowRulePath);
    if (!source) source = FindByPath(kDefaultWindowRulePath);
    CopyRuleSettings(target.get(), source.get());
    command->SetHandled(-1);
  } else if (name == "CopyRuleSettings") {
    // Handled only when a rule of that name gave its settings: a chooser closed with no rule
    // chosen names none ("-undefined-", or nothing), and a name is a rule's name, not a path.
    const std::string source = ParamText(*command, "SourceRuleName");
    if (source.empty() || source == GetName() || source.find_first_of("/\\") != std::string::npos) return;
    const bool isDefault = SameNameNoCase(GetTypeName(), kDefaultWindowRuleType);
    const std::string path = isDefault ? "../window_rules/" + source : "../" + source;
    const RefPtr<IBOMObject> target = EditedNode(*this, sender);
    const RefPtr<IBOMObject> from = target->FindByPath(path);
    if (!from) return;
    CopyRuleSettings(target.get(), from.get());
    command->SetHandled(-1);
  }
}

std::wstring TWindowRule::GetMultiSelectionName() {
  return GetLanguageString(L"WRL_MultiSelectionName", L"");
}

RefPtr<IUIElement> TWindowRules::AddItem(IUIElement* item) {
  RefPtr<IUIElement> added = TModelBaseObject::AddItem(item);
  NumberRules(*this, true);
  return added;
}

void TWindowRules::DeleteItem(IUIElement* item) {
  TModelBaseObject::DeleteItem(item);
  NumberRules(*this, true);
}

void TWindowRules::MoveItem(IUIElement* item, IUIElement* placeItem) {
  TModelBaseObject::MoveItem(item, placeItem);
  NumberRules(*this, true);
}

namespace {

// The edit's rules numbered by their places: the edit's own, not those of a view of it that
// shows only what a filter lets through.
void NumberEditedRules(IUIList& edit) {
  if (const RefPtr<IUIElement> rules = SourceBehind(&edit)) NumberRules(*rules, true);
}

bool ChangesTheList(std::string_view command) {
  for (std::string_view name : {"AddListItem", "CopyListItem", "DeleteListItem", "MoveUpListItem",
                                "MoveDownListItem", "MoveElement", "SortListAscending", "SortListDescending"})
    if (command == name) return true;
  return false;
}

}  // namespace

void TWindowRules::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0 || command->GetName() != "AddListItem" ||
      !command->HasParam("AutoOpenWindow")) {
    TModelBaseObject::ExecuteCommand(command, sender);
    // A change in a window's edit numbers the edit's rules by their new places, as the rules
    // number themselves when they change (the rule list shows them by item_index).
    if (command && ChangesTheList(command->GetName()))
      if (const RefPtr<IUIList> edit = EditedList(*this, sender)) NumberEditedRules(*edit);
    return;
  }
  const std::string name = MakeUniqueItemName(ParamText(command, "BaseName", GetNewItemBaseName()),
                                              ParamInt(command, "FirstIndex", 1), ' ',
                                              ParamBool(command, "AddFirstIndex", true));
  command->SetHandled(AddRuleInItsWindow(*this, name) ? -1 : -2);
}

// A window edits the rules through a shadow and hands a list command on to the rules with the
// shadow, or a rule of it, as the sender (a new rule's window adds the rule so, the main
// window's list deletes and moves so): the command changes that edit, so that the window's
// Cancel takes it back, never the rules themselves.
RefPtr<IUIList> TWindowRules::GetListFor(IUIElement* sender) {
  if (RefPtr<IUIList> edit = EditedList(*this, sender)) return edit;
  return RefPtr<IUIList>(this);
}

void TWindowRules::UpdateCommand(IUICommand* command, IUIElement* sender) {
  // The move's state follows the places of the edit's rules; so do the numbers the list shows
  // them by, also after an undo or redo in the window, which moves the edit's rules back and
  // forth past the list commands.
  if (command && command->GetName() == "MoveUpListItem")
    if (const RefPtr<IUIList> edit = EditedList(*this, sender)) NumberEditedRules(*edit);
  TModelBaseObject::UpdateCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (name != "RestoreToDefault" && name != "CopyRuleSettings") return;
  bool enabled = sender && SameNameNoCase(sender->GetTypeName(), kWindowRuleType);
  if (name == "CopyRuleSettings") enabled = enabled && GetItemCount() > 1;
  command->SetEnabled(enabled);
  command->SetHandled(-1);
}

std::string TWindowRules::GetNewItemBaseName() {
  const std::string prefix = ParamText(*this, "new_window_rule_prefix");
  return prefix.empty() ? std::string("Window rule") : prefix;
}

std::wstring TWindowRules::GetMultiSelectionName() {
  return GetLanguageString(L"WRL_MultiSelectionName", L"");
}

void TWindowRules::GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) {
  RuleSearchInfo(list, index, kRuleCriterionsPath, info);
}

void RuleSearchInfo(IUIList* list, int index, std::string_view criteriaPath,
                    TSearchableItemInfo& info) {
  RefPtr<IUIElement> item = list ? list->GetItem(Value(static_cast<int32_t>(index))) : nullptr;
  info.Name = item ? item->GetName() : std::string();
  const std::wstring name = AnsiToWide(info.Name);
  std::wstring texts = name;
  if (RefPtr<IBOMObject> criteria = item ? item->FindByPath(criteriaPath) : nullptr) {
    RefPtr<IBOMCollection> items = criteria->GetContent();
    for (int i = 0; items && i < items->Count(); ++i)
      if (RefPtr<IBOMObject> criterion = items->GetItemI(i))
        texts += L" " + AnsiToWide(ParamText(*criterion, "criterion_text"));
  }
  info.Texts = {name, name, texts};
}

#endif

// --------------------------------------------------------------------------- TWindowRules

void TWindowRules::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = kWindowRulesType;
  elementTag_ = "window_rules";
  contentItemType_ = kWindowRuleType;
  contentItemTag_ = "window_rule";
#if defined(CADRELLE_MODEL_CENTER)
  isolateItemFailures_ = true;  // a damaged rule costs only itself
#endif
  AddParam("new_window_rule_prefix", Value(std::string("Window rule")), 0);
}

void TWindowRules::AfterAttach() {
  if constexpr (kConfigModel)
    NumberRules(*this, false);
  else
    NumberAndSortRules(*this);
  TModelBaseObject::AfterAttach();
}

void NumberRules(IBOMObject& rules, bool notify) {
  RefPtr<IBOMCollection> items = rules.GetContent();
  if (!items) return;
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IBOMObject> rule = items->GetItemI(i);
    if (!rule) continue;
    if (!rule->HasParam(kItemIndexParam)) {
      // Added without notice: a rule that gets its first number this way is told through
      // SetParam below, from an index no place has.
      rule->AddParam(kItemIndexParam, Value(int32_t{notify ? -1 : i}), 0);
      if (!notify) continue;
    }
    Value current;
    rule->FindParam(kItemIndexParam, current);
    bool same = false;
    try {
      same = current.ToInt32() == i;
    } catch (...) {
    }
    // Through SetParam, so that a list that shows the rules by item_index sorts again.
    if (!same) rule->SetParam(kItemIndexParam, Value(int32_t{i}));
  }
}

void NumberAndSortRules(IBOMObject& rules) {
  RefPtr<IBOMCollection> items = rules.GetContent();
  if (!items) return;
  const int count = items->Count();
  for (int i = 0; i < count; ++i) {
    if (RefPtr<IBOMObject> rule = items->GetItemI(i))
      rule->AddParam(kItemIndexParam, Value(int32_t{i}), kParamPersistable);
  }
  std::unordered_map<IBOMObject*, RuleOrderKey> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (RefPtr<IBOMObject> rule = items->GetItemI(i)) keys.emplace(rule.get(), MakeRuleOrderKey(*rule));
  }
  items->Sort([&keys](IBOMObject* a, IBOMObject* b) -> int {
    if (a == b) return 0;
    auto ka = keys.find(a), kb = keys.find(b);
    if (ka == keys.end() || kb == keys.end()) return 0;
    return CompareRuleOrder(ka->second, kb->second);
  });
}

const RuleSearchIndex& TWindowRules::SearchIndex() {
  if (!searchIndex_ || !searchIndex_->IsCurrent()) {
    searchIndex_.reset();  // the rules the stale index holds go first
    searchIndex_ = std::make_shared<const RuleSearchIndex>(*this);
  }
  return *searchIndex_;
}

RefPtr<IWindowRule> FindBestRule(IBOMObject& rules, const TWindowInfo& info) {
  TWindowInfo search = info;
  search.FileName = UpperCaseAnsi(info.FileName);
  if (auto* list = dynamic_cast<TWindowRules*>(&rules)) {
    const RefPtr<IBOMObject> keepAlive(list);
    const RuleSearchIndex& index = list->SearchIndex();
    return index.Find(search);
  }
  return RuleSearchIndex(rules).Find(search);
}

}  // namespace cadrelle

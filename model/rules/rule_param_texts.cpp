// The center compiles its rules: each enabled rule's parameter text is built once and kept,
// its actions and triggers are freed (or, for rules that keep their templates' ones, never
// made), disabled rules are dropped; and the root's global trigger text
// (docs/rule-publication.md).
#include "model/rules/rule_root.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <utility>
#include <vector>

#include "foundation/objectmodel/object_names.h"
#include "model/options/options_paths.h"
#include "model/rules/agents.h"
#include "model/rules/conditions.h"
#include "model/rules/default_rule.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"
#include "model/rules/shared_rule_texts.h"
#include "model/rules/triggers.h"
#include "model/rules/window_rules.h"
#include "support/text/crc32.h"
#include "support/text/hex_text.h"

namespace cadrelle {

namespace {

// "\" + key + "=" + the parameter string of the item at i when it is enabled and its string
// is not empty.
void AppendItemString(IBOMCollection& items, int i, std::string_view key, std::string& text) {
  RefPtr<ICCItemWithParamString> item = items.QueryItem<ICCItemWithParamString>(i);
  if (!item || !item->IsEnabled()) return;
  const std::string value = item->GetParamString();
  if (!value.empty()) AppendPair(text, key, value);
}

// The same of every item of the list.
void AppendItemStrings(IBOMObject& rule, std::string_view list, std::string_view key,
                       std::string& text) {
  RefPtr<IBOMCollection> items = ChildContent(rule, list);
  for (int i = 0; items && i < items->Count(); ++i) AppendItemString(*items, i, key, text);
}

// A trigger whose text reads other triggers of its rule: the hot keys' agents take the strings
// of their twins among the caption buttons and the window menu. Such a trigger's pair is never
// taken from another rule's: its rule may have named those.
bool ReadsOtherTriggers(IBOMObject& trigger) { return InterfaceCast<THotKeysTrigger>(&trigger) != nullptr; }

// The rule's hot-key trigger when one of its agents holds a key of its own in force.
RefPtr<IBOMObject> TriggerOfOwnHotKeys(IBOMObject& triggers) {
  RefPtr<IBOMObject> trigger = triggers.FindByPath("HotKeys");
  RefPtr<IBOMCollection> agents = trigger ? ChildContent(*trigger, "agents") : nullptr;
  for (int i = 0; agents && i < agents->Count(); ++i) {
    RefPtr<IBOMObject> agent = agents->GetItemI(i);
    auto* hotKey = agent ? InterfaceCast<THotKeysAgent>(agent.get()) : nullptr;
    if (hotKey && hotKey->UsesOwnKey()) return trigger;
  }
  return nullptr;
}

// The rule's child list as the object model keeps it, null for none.
TBOMSimpleCollection* ChildList(IBOMObject& rule) {
  return rule.IsChildrenEmpty() ? nullptr : InterfaceCast<TBOMSimpleCollection>(rule.GetChildren().get());
}

// Whether the rule's child of that name is an entry never made; false when it has none.
bool IsUnmadeChild(TBOMSimpleCollection& children, std::string_view name) {
  const int position = children.IndexOf(name);
  return position >= 0 && !children.MadeItemAt(position);
}

constexpr std::string_view kActionsAndTriggers[] = {"actions", "triggers"};

}  // namespace

// --------------------------------------------------------------------------------- rules

void TWindowRule::AfterLoad(IHierStorage* storage) {
  TEnabledItem::AfterLoad(storage);
  actionsAsTemplates_ = !loadedOwnActions_;
  triggersAsTemplates_ = !loadedOwnChildren_;
}

void TWindowRule::HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                               IBOMObject* sender, const Value& value) {
  // Changes of the rule's own params and of its conditions leave the actions and triggers as
  // they were, changes below the triggers the actions; anything else below the rule may not.
  const std::string_view first = path.substr(0, path.find('/'));
  if (SameNameNoCase(first, "triggers")) {
    triggersAsTemplates_ = false;
    ownTriggersUnknown_ = true;
  } else if (!SameNameNoCase(first, "params") && !SameNameNoCase(first, "conditions")) {
    actionsAsTemplates_ = false;
    triggersAsTemplates_ = false;
    ownTriggersUnknown_ = true;
  }
  TEnabledItem::HandleChange(path, source, senderName, sender, value);
}

const TWindowRule::CompiledParamText& TWindowRule::CompiledText(SharedRuleTexts* shared) {
  if (!paramText_) {
    MakeLeftItems();
    const SharedRuleTexts::Texts* texts = nullptr;
    if (shared && KeepsTemplatesActionsAndTriggers()) {
      paramText_ = SharedRuleText(*shared);
    } else if (shared && actionsAsTemplates_ &&
               (texts = shared->Find(structureTemplate_.get(), storedTemplate_.get())) != nullptr) {
      paramText_ = WithSharedActionPairs(*texts);
    } else {
      std::string text = MakeParamText();
      const std::uint32_t crc = Crc32OfText(text);
      paramText_ = CompiledParamText{std::move(text), nullptr, crc};
    }
  }
  return *paramText_;
}

std::string TWindowRule::MakeParamText() { return MakeRuleText(); }

std::string TWindowRule::NamePair() {
  std::string text;
  AppendPair(text, "window_rule_name", Braced(AnsiBytesToHex(GetName())));
  return text;
}

std::string TWindowRule::MakeRuleText(RuleTextLayout* layout) {
  const RefPtr<IBOMObject> keepAlive(this);
  std::string text = NamePair();
  const std::size_t namePair = text.size();
  AppendItemStrings(*this, "actions", "action", text);
  if (layout) {
    layout->namePairSize = namePair;
    layout->actionPairsSize = text.size() - namePair;
  }
  RefPtr<IBOMCollection> triggers = ChildContent(*this, "triggers");
  for (int i = 0; triggers && i < triggers->Count(); ++i) {
    const std::size_t before = text.size();
    AppendItemString(*triggers, i, "trigger", text);
    if (!layout) continue;
    if (RefPtr<IBOMObject> trigger = triggers->GetItemI(i))
      layout->triggerPairs.push_back({trigger->GetName(), before - namePair, text.size() - before});
  }
  return text;
}

TWindowRule::CompiledParamText TWindowRule::WithSharedPairs(const SharedRuleTexts::Texts& texts) {
  std::string head = NamePair();
  const std::uint32_t crc = Crc32Combine(Crc32OfText(head), texts.pairsCrc, texts.pairsShift);
  return CompiledParamText{std::move(head), texts.pairs, crc};
}

bool TWindowRule::TriggerAsTemplates(std::string_view name) const noexcept {
  if (ownTriggersUnknown_) return false;
  for (const std::string& own : ownTriggers_)
    if (SameNameNoCase(own, name)) return false;
  return true;
}

TWindowRule::CompiledParamText TWindowRule::WithSharedActionPairs(const SharedRuleTexts::Texts& texts) {
  const RefPtr<IBOMObject> keepAlive(this);
  std::string text = NamePair();
  text.append(*texts.pairs, 0, texts.actionPairsSize);
  // A trigger the rule left as its templates made it writes the pair of the same trigger of the
  // rule that kept both; the rest are built from the rule's own.
  RefPtr<IBOMCollection> triggers = ChildContent(*this, "triggers");
  for (int i = 0; triggers && i < triggers->Count(); ++i) {
    RefPtr<IBOMObject> trigger = triggers->GetItemI(i);
    const SharedRuleTexts::Texts::TriggerPair* pair = nullptr;
    if (trigger && !ReadsOtherTriggers(*trigger)) {
      const std::string name = trigger->GetName();
      if (TriggerAsTemplates(name)) pair = texts.FindTrigger(name);
    }
    if (pair)
      text.append(*texts.pairs, pair->offset, pair->size);
    else
      AppendItemString(*triggers, i, "trigger", text);
  }
  const std::uint32_t crc = Crc32OfText(text);
  return CompiledParamText{std::move(text), nullptr, crc};
}

TWindowRule::CompiledParamText TWindowRule::SharedRuleText(SharedRuleTexts& shared) {
  const IBOMObject* structure = structureTemplate_.get();
  const IBOMObject* stored = storedTemplate_.get();
  if (const SharedRuleTexts::Texts* texts = shared.Find(structure, stored)) return WithSharedPairs(*texts);
  RuleTextLayout layout;
  std::string whole = MakeRuleText(&layout);
  auto pairs = std::make_shared<const std::string>(whole, layout.namePairSize);
  const std::uint32_t pairsCrc = Crc32OfText(*pairs);
  const std::uint32_t pairsShift = Crc32ShiftOver(pairs->size());
  shared.Keep(structure, stored,
              {std::move(pairs), layout.actionPairsSize, std::move(layout.triggerPairs), extraParams_, pairsCrc,
               pairsShift});
  const std::uint32_t crc = Crc32OfText(whole);
  return CompiledParamText{std::move(whole), nullptr, crc};
}

bool TWindowRule::CompileFromSharedTexts(const SharedRuleTexts& shared) {
  TBOMSimpleCollection* children = ChildList(*this);
  if (!children || paramText_ || !KeepsTemplatesActionsAndTriggers()) return false;
  for (std::string_view name : kActionsAndTriggers)
    if (children->IndexOf(name) >= 0 && !IsUnmadeChild(*children, name)) return false;
  const SharedRuleTexts::Texts* texts = shared.Find(structureTemplate_.get(), storedTemplate_.get());
  if (!texts) return false;
  paramText_ = WithSharedPairs(*texts);
  // Only its actions give a rule extra params, and this rule's never attached.
  extraParams_ = texts->extraParams;
  // Unmade entries go without a copy made.
  for (std::string_view name : kActionsAndTriggers) children->Delete(Value(std::string(name)));
  return true;
}

void TWindowRule::MakeLeftItems() {
  if (!std::exchange(leftUnmade_, false)) return;
  // Made and attached as they are made (AttachCopiesTo), all before the text reads any: the
  // rule is then as one that attached whole.
  if (RefPtr<IBOMCollection> children = GetChildren())
    for (std::string_view name : kActionsAndTriggers) children->GetItemByName(name);
}

void TWindowRule::AttachChildren() {
  leftUnmade_ = false;
  const RefPtr<IBOMObjectOwner> owner = GetOwner();
  auto* list = InterfaceCast<TWindowRules>(owner.get());
  const bool keepsTemplates = list && KeepsTemplatesActionsAndTriggers() && !InterfaceCast<TDefaultWindowRule>(this);
  const IBOMObject* structure = structureTemplate_.get();
  const IBOMObject* stored = storedTemplate_.get();
  if (keepsTemplates && list->LetsRuleLeaveUnmade(structure, stored)) {
    AttachChildrenLeavingUnmade({kActionsAndTriggers[0], kActionsAndTriggers[1]});
    TBOMSimpleCollection* children = ChildList(*this);
    leftUnmade_ = attached_ && children &&
                  (IsUnmadeChild(*children, kActionsAndTriggers[0]) || IsUnmadeChild(*children, kActionsAndTriggers[1]));
    return;
  }
  TEnabledItem::AttachChildren();
  if (!keepsTemplates || !attached_ || !IsEnabled()) return;
  RefPtr<IBOMCollection> children = GetChildren();
  RefPtr<IBOMObject> triggers = children->GetItemByName(kActionsAndTriggers[1]);
  list->NoteRuleMadeWhole(structure, stored, triggers && TriggerOfOwnHotKeys(*triggers));
}

namespace {

// Every item of the collection but the one kept, detached and deleted.
void DeleteAllBut(IBOMCollection& items, IBOMObject* kept) {
  for (int i = items.Count() - 1; i >= 0; --i) {
    RefPtr<IBOMObject> item = items.GetItemI(i);
    if (item.get() == kept) continue;
    if (auto slave = item.Query<IBOMObjectSlave>(); slave && slave->IsAttached()) slave->Detach();
    items.Delete(Value(static_cast<int32_t>(i)));
  }
}

}  // namespace

void TWindowRule::Compile(SharedRuleTexts* shared) {
  const RefPtr<IBOMObject> keepAlive(this);
  if (leftUnmade_ && shared && CompileFromSharedTexts(*shared)) {
    leftUnmade_ = false;
    return;
  }
  CompiledText(shared);
  MakeLeftItems();
  RefPtr<IBOMCollection> children = GetChildren();
  for (std::string_view name : {"actions", "triggers"}) {
    RefPtr<IBOMObject> child = children ? children->GetItemByName(name) : nullptr;
    if (!child) continue;
    // The rule's own hot keys stay, attached: the center registers them from their trigger (a
    // hot-key source while it is attached), once the text no longer needs the rest.
    if (RefPtr<IBOMObject> hotKeys = name == "triggers" ? TriggerOfOwnHotKeys(*child) : nullptr) {
      if (RefPtr<IBOMCollection> triggers = child->GetContent()) DeleteAllBut(*triggers, hotKeys.get());
      continue;
    }
    if (auto slave = child.Query<IBOMObjectSlave>(); slave && slave->IsAttached()) slave->Detach();
    if (auto node = child.Query<TBOMObject>()) {
      node->ClearContent();
      node->ClearChildren();
      node->ClearParams();
    }
    children->Delete(Value(std::string(name)));
  }
}

void TWindowRule::AddExtraParam(std::string_view name, std::string_view value) {
  extraParams_ += name;
  extraParams_ += '=';
  extraParams_ += value;
  extraParams_ += ';';
}

std::string TDefaultWindowRule::MakeParamText() {
  if (!IsEnabled()) return {};
  std::string text;
  AppendPair(text, "Enabled", AnsiBytesToHex("1"));
  return text + MakeRuleText();
}

// ----------------------------------------------------------------------------- the list

void TWindowRules::AttachContent() {
  const RefPtr<IBOMObjectOwner> owner = GetOwner();
  const auto* root = InterfaceCast<TDorvelWindows>(owner.get());
  struct Noting {
    TWindowRules& list;
    ~Noting() {
      list.notingTemplates_ = false;
      std::vector<TemplatesAttached>().swap(list.templatesAttached_);
    }
  } noting{*this};
  notingTemplates_ = root && root->SharesRuleTexts();
  TModelBaseObject::AttachContent();
}

bool TWindowRules::LetsRuleLeaveUnmade(const IBOMObject* structure, const IBOMObject* stored) const noexcept {
  if (!notingTemplates_) return false;
  for (const TemplatesAttached& seen : templatesAttached_)
    if (seen.structure == structure && seen.stored == stored) return seen.leaveUnmade;
  return false;
}

void TWindowRules::NoteRuleMadeWhole(const IBOMObject* structure, const IBOMObject* stored, bool ownHotKeys) {
  if (!notingTemplates_) return;
  for (const TemplatesAttached& seen : templatesAttached_)
    if (seen.structure == structure && seen.stored == stored) return;
  templatesAttached_.push_back({structure, stored, !ownHotKeys});
}

// ------------------------------------------------------------------------------ the root

void TDorvelWindows::ApplyRules() {
  const RefPtr<IBOMObject> keepAlive(this);
  if (auto rules = FindByPath("window_rules").Query<TBOMObject>()) {
    RefPtr<IBOMCollection> items = rules->GetContent();
    SharedRuleTexts shared;
    // Rules that attached without their actions and triggers, and rules whose actions alone are
    // their templates', take pairs from a rule of their templates that built them: those come
    // first.
    std::vector<RefPtr<TWindowRule>> takingShared;
    for (int i = items ? items->Count() - 1 : -1; i >= 0; --i) {
      RefPtr<TWindowRule> rule = items->GetItemI(i).Query<TWindowRule>();
      if (!rule) continue;
      const bool shares = shareRuleTexts_ && !rule.Query<TDefaultWindowRule>();
      if (!rule->IsEnabled())
        rules->RemoveContentItem(Value(int32_t{i}));
      else if (shares && (rule->LeftActionsAndTriggersUnmade() || rule->TakesSharedActionPairs()))
        takingShared.push_back(std::move(rule));
      else
        rule->Compile(shares ? &shared : nullptr);
    }
    for (const RefPtr<TWindowRule>& rule : takingShared) rule->Compile(&shared);
  }
  // Also when disabled: its text is then empty and it is not packed.
  if (auto defaultRule = FindByPath("DefaultWindowRule").Query<TWindowRule>()) defaultRule->Compile();
}

void TDorvelWindows::SetOwner(IBOMObjectOwner* owner) {
  TModelBaseObject::SetOwner(owner);
  globalTriggerText_.reset();
  GlobalTriggerOptions options;
  if (RefPtr<IBOMObject> general = FindByPath(kGeneralOptionsPath)) {
    options.ruleSettings = ParamBool(*general, "enable_rule_settings", false);
    options.quickSettings = ParamBool(*general, "quick_settings_via_window_menu", false);
  }
  RefPtr<IBOMObject> hotKeys = FindByPath(kHotKeysOptionsPath);
  RefPtr<IBOMObject> reapply = hotKeys ? hotKeys->FindByPath("ReapplyRule") : nullptr;
  options.reapplyHotKey = hotKeys && reapply && ParamBool(*hotKeys, "Enabled", false) &&
                          ParamBool(*reapply, "Enabled", false);
  if (reapply && reapply->HasParam("hotkey")) options.hotKey = ParamText(*reapply, "hotkey");
  globalOptions_ = std::move(options);
  if (!attached_ || registry_) return;
  registry_ = FindByPath(std::string(kPluginsPath) + "/RuleDispatcher").Query<IPackagedObjectRegistry>();
  if (registry_) registry_->AddPackagedObject(this, -1);
}

void TDorvelWindows::ClearOwner() {
  if (RefPtr<IPackagedObjectRegistry> registry = std::move(registry_))
    registry->RemovePackagedObject(this);
  TModelBaseObject::ClearOwner();
}

std::string TDorvelWindows::GetGlobalTriggerText() {
  if (globalTriggerText_) return *globalTriggerText_;
  const GlobalTriggerOptions& options = globalOptions_;
  std::string text;
  if (options.ruleSettings || options.quickSettings) {
    std::string agents;
    if (options.ruleSettings)
      AppendPair(agents, "agent", "{\\name=RuleSettings\\action_name=RuleSettings}");
    if (options.quickSettings)
      AppendPair(agents, "agent", "{\\name=QuickSettings\\action_name=QuickSettings}");
    AppendPair(text, "trigger", "RULESETTINGSWMTRIGGER{" + agents + "}");
  }
  if (options.reapplyHotKey) {
    std::string agent = "{";
    AppendPair(agent, "name", "REAPPLYRULE");
    AppendPair(agent, "action_name", "RuleSettings");
    AppendPair(agent, "operation_name", "REAPPLYRULE");
    AppendPair(agent, "action_kind", "concrete");
    AppendFreeTextPair(agent, "hotkey", options.hotKey, this);
    agent += '}';
    std::string trigger = "RULESETTINGSHKTRIGGER{";
    AppendPair(trigger, "name", "HotKeys");
    AppendPair(trigger, "agent", agent);
    trigger += '}';
    AppendPair(text, "trigger", trigger);
  }
  globalTriggerText_ = text;
  return text;
}

}  // namespace cadrelle

#endif

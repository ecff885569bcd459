// The center compiles its rules: each enabled rule's parameter text is built once and kept,
// its actions and triggers are freed, disabled rules are dropped; and the root's global
// trigger text (docs/rule-publication.md).
#include "model/rules/rule_root.h"

#if defined(CADRELLE_MODEL_CENTER)

#include "foundation/objectmodel/object_names.h"
#include "model/options/options_paths.h"
#include "model/rules/agents.h"
#include "model/rules/conditions.h"
#include "model/rules/default_rule.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"
#include "model/rules/shared_rule_texts.h"
#include "model/rules/window_rules.h"
#include "support/text/crc32.h"
#include "support/text/hex_text.h"

namespace cadrelle {

namespace {

// "\" + key + "=" + the parameter string of every enabled item of the list whose string is
// not empty.
void AppendItemStrings(IBOMObject& rule, std::string_view list, std::string_view key,
                       std::string& text) {
  RefPtr<IBOMCollection> items = ChildContent(rule, list);
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<ICCItemWithParamString> item = items->QueryItem<ICCItemWithParamString>(i);
    if (!item || !item->IsEnabled()) continue;
    const std::string value = item->GetParamString();
    if (!value.empty()) AppendPair(text, key, value);
  }
}

}  // namespace

// --------------------------------------------------------------------------------- rules

void TWindowRule::AfterLoad(IHierStorage* storage) {
  TEnabledItem::AfterLoad(storage);
  actionsAndTriggersAsTemplates_ = !loadedOwnChildren_;
}

void TWindowRule::HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                               IBOMObject* sender, const Value& value) {
  // Changes of the rule's own params and of its conditions leave the actions and triggers as
  // they were; anything else below the rule may not.
  const std::string_view first = path.substr(0, path.find('/'));
  if (!SameNameNoCase(first, "params") && !SameNameNoCase(first, "conditions"))
    actionsAndTriggersAsTemplates_ = false;
  TEnabledItem::HandleChange(path, source, senderName, sender, value);
}

const TWindowRule::CompiledParamText& TWindowRule::CompiledText(SharedRuleTexts* shared) {
  if (!paramText_) {
    std::string text = shared && actionsAndTriggersAsTemplates_ ? SharedRuleText(*shared) : MakeParamText();
    const std::uint32_t crc = Crc32OfText(text);
    paramText_ = CompiledParamText{std::move(text), crc};
  }
  return *paramText_;
}

std::string TWindowRule::MakeParamText() { return MakeRuleText(); }

std::string TWindowRule::MakeRuleText() {
  const RefPtr<IBOMObject> keepAlive(this);
  std::string text;
  AppendPair(text, "window_rule_name", Braced(AnsiBytesToHex(GetName())));
  AppendItemStrings(*this, "actions", "action", text);
  AppendItemStrings(*this, "triggers", "trigger", text);
  return text;
}

std::string TWindowRule::SharedRuleText(SharedRuleTexts& shared) {
  std::string text;
  AppendPair(text, "window_rule_name", Braced(AnsiBytesToHex(GetName())));
  const IBOMObject* structure = structureTemplate_.get();
  const IBOMObject* stored = storedTemplate_.get();
  if (const std::string* pairs = shared.Find(structure, stored)) {
    text.reserve(text.size() + pairs->size());
    return text += *pairs;
  }
  std::string whole = MakeRuleText();
  shared.Keep(structure, stored, whole.substr(text.size()));
  return whole;
}

namespace {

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
  CompiledText(shared);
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

// ------------------------------------------------------------------------------ the root

void TDorvelWindows::ApplyRules() {
  const RefPtr<IBOMObject> keepAlive(this);
  if (auto rules = FindByPath("window_rules").Query<TBOMObject>()) {
    RefPtr<IBOMCollection> items = rules->GetContent();
    SharedRuleTexts shared;
    for (int i = items ? items->Count() - 1 : -1; i >= 0; --i) {
      RefPtr<TWindowRule> rule = items->GetItemI(i).Query<TWindowRule>();
      if (!rule) continue;
      if (rule->IsEnabled())
        rule->Compile(shareRuleTexts_ && !rule.Query<TDefaultWindowRule>() ? &shared : nullptr);
      else
        rules->RemoveContentItem(Value(int32_t{i}));
    }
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

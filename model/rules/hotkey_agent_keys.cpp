// A rule's own hot keys: the key an agent holds itself, and (in the configuration program) the
// refusal of a key that someone else already holds.
#include "model/rules/agents.h"

#include "model/rules/conditions.h"
#include "model/rules/param_values.h"
#include "support/keys/hotkeys.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include <vector>

#include "foundation/languages/multi_languages.h"
#include "foundation/objectmodel/object_names.h"
#include "model/options/hotkey_probe.h"
#include "model/options/options_paths.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "support/objects/interface_cast.h"
#include "support/text/encoding.h"
#include "ui/core/element/ui_element_interfaces.h"
#endif

namespace cadrelle {

namespace {

// The text when it names a key: not empty, not "0", and a key part other than 0.
std::string KeyOfHotKeyText(const std::string& text) {
  if (text.empty() || text == "0") return {};
  return (TextToHotKey(text) & 0xFFFFu) != 0 ? text : std::string();
}

}  // namespace

std::string THotKeysAgent::OwnKey() { return HasParam("hotkey") ? KeyOfHotKeyText(ParamText(*this, "hotkey")) : std::string(); }

bool THotKeysAgent::UsesOwnKey() { return ParamBool(*this, "Enabled", false) && !OwnKey().empty(); }

#if defined(CADRELLE_MODEL_CONFIG)

namespace {

bool SameHotKey(const std::string& a, const std::string& b) { return TextToHotKey(a) == TextToHotKey(b); }

std::wstring HolderSentence(std::wstring_view id, std::wstring_view fallback, const std::wstring& name) {
  std::wstring text = GetLanguageString(id, fallback);
  if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
  return text;
}

// Every hot-key agent of the rule in force (enabled, with a key of its own) but skip.
void CollectRuleKeys(IBOMObject& rule, IBOMObject* skip, std::vector<std::pair<RefPtr<IBOMObject>, std::string>>& keys) {
  RefPtr<IBOMObject> trigger = rule.FindByPath("triggers/HotKeys");
  RefPtr<IBOMCollection> agents = trigger ? ChildContent(*trigger, "agents") : nullptr;
  for (int i = 0; agents && i < agents->Count(); ++i) {
    RefPtr<IBOMObject> agent = agents->GetItemI(i);
    auto* own = InterfaceCast<THotKeysAgent>(agent.get());
    if (!own || agent.get() == skip || !own->UsesOwnKey()) continue;
    keys.emplace_back(RefPtr<IBOMObject>(&rule), own->OwnKey());
  }
}

// Who already holds the key, in the user's words; empty when nobody does.
std::wstring HolderOf(THotKeysAgent& agent, const std::string& key) {
  std::vector<std::pair<RefPtr<IBOMObject>, std::string>> keys;
  RefPtr<IBOMObject> list = agent.FindByPath(kWindowRulesPath);
  RefPtr<IBOMCollection> rules = list ? list->GetContent() : nullptr;
  for (int i = 0; rules && i < rules->Count(); ++i)
    if (RefPtr<IBOMObject> rule = rules->GetItemI(i)) CollectRuleKeys(*rule, &agent, keys);
  if (RefPtr<IBOMObject> rule = agent.FindByPath(kDefaultWindowRulePath)) CollectRuleKeys(*rule, &agent, keys);
  for (const auto& [rule, held] : keys) {
    if (!SameHotKey(held, key)) continue;
    const bool isDefault = SameNameNoCase(rule->GetTypeName(), kDefaultWindowRuleType);
    const std::wstring name = isDefault ? GetLanguageString(L"NAV_DefaultRule", L"Default rule") : AnsiToWide(rule->GetName());
    return HolderSentence(L"HK_InUseByRule", L"The rule \"%s\" already uses this hot key.", name);
  }
  // The program's own hot keys, as they are in force now (their list keeps that up to date).
  RefPtr<IBOMObject> options = agent.FindByPath(kHotKeysOptionsPath);
  RefPtr<IBOMCollection> items = options ? options->GetContent() : nullptr;
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    const std::string combined = item ? ParamText(*item, "combined_hot_key") : std::string();
    if (KeyOfHotKeyText(combined).empty() || !SameHotKey(combined, key)) continue;
    std::wstring name = AnsiToWide(ParamText(*item, "Caption"));
    if (name.empty()) name = AnsiToWide(item->GetName());
    return HolderSentence(L"HK_InUseByOption", L"The program's hot key \"%s\" already uses this hot key.", name);
  }
  if (IsHotKeyTakenByOtherProgram(key))
    return GetLanguageString(L"HK_InUseBySystem", L"Another program or the system already uses this hot key.");
  return {};
}

}  // namespace

bool THotKeysAgent::VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                                      IBOMObject* sender) {
  if (!TAgent::VerifyParamChange(name, oldValue, newValue, sender)) return false;
  // Only what the user types in a window's edit: loading, a commit and an undo store what was
  // taken already.
  if (name != "hotkey" || !sender || sender == static_cast<IBOMObject*>(this) || !IsAttached()) return true;
  refusal_.clear();
  const std::string key = KeyOfHotKeyText(ValueText(newValue));
  if (key.empty() || SameHotKey(key, OwnKey())) return true;
  refusal_ = HolderOf(*this, key);
  return refusal_.empty();
}

void THotKeysAgent::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TAgent::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0 || command->GetName() != "ExplainRefusal") return;
  if (ParamText(*command, "ParamName") != "hotkey" || refusal_.empty()) return;
  command->SetHint(refusal_);
  command->SetHandled(-1);
  // Said once: a later write that never reaches the check has nothing to explain.
  refusal_.clear();
}

#endif

}  // namespace cadrelle

#include "model/rules/default_rule.h"

#include <windows.h>

#include "foundation/templates/object_routines.h"
#include "model/rules/edited_node.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_message_box.h"
#include "model/rules/param_values.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/languages/multi_languages.h"
#endif

namespace cadrelle {

namespace {

bool ValuesDifferAt(IBOMObject& object, const Value& a, const Value& b) {
  if (auto* node = InterfaceCast<TBOMObject>(&object)) return node->ValuesDiffer(a, b);
  return !(a == b);
}

}  // namespace

int PropagateDefaultSetting(IBOMObject& defaultRule, IBOMObject& rulesList, IBOMObject& source,
                            std::string_view paramName, const Value& oldValue) {
  Value newValue;
  if (!source.FindParam(paramName, newValue)) return 0;
  const std::string relative = GetRelativeObjectPath(&defaultRule, &source);
  if (relative.empty()) return 0;
  RefPtr<IBOMCollection> rules = rulesList.GetContent();
  if (!rules) return 0;
  int changed = 0;
  for (int i = 0; i < rules->Count(); ++i) {
    RefPtr<IBOMObject> rule = rules->GetItemI(i);
    RefPtr<IBOMObject> target = rule ? rule->FindByPath(relative) : nullptr;
    Value current;
    if (!target || !target->FindParam(paramName, current)) continue;
    // A value the user changed in the rule is the rule's own: it stays.
    if (ValuesDifferAt(*target, current, oldValue)) continue;
    target->SetParam(paramName, newValue);
    ++changed;
  }
  return changed;
}

void TDefaultWindowRule::Initialize() {
  TWindowRule::Initialize();
  typeName_ = kDefaultWindowRuleType;
  if constexpr (kConfigModel) AddParam("NeedAfterChangeNotifications", Value(true), 0);
}

void TDefaultWindowRule::ApplyPredefinedStructure() { SetTemplateByName(kDefaultRuleTemplate); }

void TDefaultWindowRule::LoadChildren(IHierStorage* storage) {
  TEnabledItem::LoadChildren(storage);
}

#if defined(CADRELLE_MODEL_CONFIG)
void TDefaultWindowRule::AfterChildChange(IUIElement* sender, std::string_view sourceName,
                                          IBOMObject* source, std::string_view forwarderName,
                                          IBOMObject* forwarder, const Value& oldValue) {
  const RefPtr<IBOMObject> keepAlive(this);
  TWindowRule::AfterChildChange(sender, sourceName, source, forwarderName, forwarder, oldValue);
  // Only param changes below the rule ("<object path>/params/<name>"); the rule's own params
  // have no place in the specific rules.
  if (!source || sourceName.find("/params/") == std::string_view::npos) return;
  const std::string_view name = sourceName.substr(sourceName.rfind('/') + 1);
  if (name.empty() || !source->HasParam(name) || !source->IsParamPersistable(name)) return;
  RefPtr<IBOMObject> rules = FindByPath(kWindowRulesPath);
  if (!rules) return;
  PropagateDefaultSetting(*this, *rules, *source, name, oldValue);
}
#endif

void TDefaultWindowRuleConditions::Initialize() {
  TConditions::Initialize();
  typeName_ = kDefaultRuleConditionsType;
  if constexpr (kConfigModel)
    AddParam("new_window_rule_prefix", Value(std::string("Excluded window")), 0);
}

#if defined(CADRELLE_MODEL_CONFIG)
void TDefaultWindowRuleConditions::UpdateCommand(IUICommand* command, IUIElement* sender) {
  TConditions::UpdateCommand(command, sender);
  if (!command || command->GetHandled() != 0 || command->GetName() != "AddRule") return;
  command->SetEnabled(false);
  command->SetHandled(-1);
}

RefPtr<IUIList> TDefaultWindowRuleConditions::GetListFor(IUIElement* sender) {
  RefPtr<IUIList> exclusions = FindByPath(kDefaultRuleConditionsPath).Query<IUIList>();
  // An exclusion added or deleted in a window changes the window's edit, which its Cancel
  // takes back.
  if (RefPtr<IUIList> edit = exclusions ? EditedList(*exclusions, sender) : nullptr) return edit;
  return exclusions;
}

std::string TDefaultWindowRuleConditions::GetNewItemBaseName() {
  return HasParam("new_window_rule_prefix") ? ParamText(*this, "new_window_rule_prefix")
                                            : std::string("Excluded window");
}

std::wstring TDefaultWindowRuleConditions::GetMultiSelectionName() {
  return GetLanguageString(L"WRL_MultiSelectionName", L"WRL_MultiSelectionName");
}
#endif

void TDefaultWindowRuleConditions::SetOwner(IBOMObjectOwner* owner) {
  TConditions::SetOwner(owner);
  if (!attached_ || HasParam("native_element")) return;
  // A rules file whose default exclusions replaced the built-in element: the rules would work
  // without the exclusions that keep menus, tool tips and the like out, so the model refuses.
  attached_ = false;
  ShowModelMessageBox(std::wstring(kInvalidRulesFileMessage), L"Cadrelle", MB_OK | MB_ICONERROR);
}

}  // namespace cadrelle

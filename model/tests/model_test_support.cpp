#include "model/tests/model_test_support.h"

#include <mutex>

#include "model/rules/model_consts.h"
#include "model/rules/model_registration.h"
#include "support/objects/class_registry.h"
#if defined(CADRELLE_MODEL_CONFIG)
#include "ui/core/commands/command_registration.h"
#endif

namespace cadrelle::testing {

namespace {

void AddCriterion(TBOMObject& list, std::string_view type, const std::optional<std::string>& text,
                  int mode) {
  RefPtr<IBOMObject> criterion = CreateBOMObject(type);
  criterion->SetParam("criterion_text", Value(text.value_or("")));
  criterion->SetParam("Enabled", Value(text.has_value()));
  if (type == kCaptionCriterionType) criterion->SetParam("exact_search", Value(int32_t{mode}));
  list.AddContentItem(criterion);
}

}  // namespace

void EnsureModelClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The options tests in the same program register what they need the same way.
    if (!FindObjectClass("BOMOBJECT"))
      RegisterObjectModelClasses(kConfigModel ? ObjectModelHost::Config : ObjectModelHost::Center);
    RegisterRuleModelClasses();
#if defined(CADRELLE_MODEL_CONFIG)
    if (!FindObjectClass("uicontrolcommand")) {
      RegisterUIElementClasses();
      RegisterCommandClasses();
    }
#endif
  });
}

RefPtr<TCondition> MakeCondition(std::string_view name, const CriteriaSpec& spec) {
  auto condition = CreateBOMObject(kConditionType, name).Query<TCondition>();
  auto list = condition->AddNewChild(kCriterionsType, "criterions").Query<TBOMObject>();
  AddCriterion(*list, kClassCriterionType, spec.windowClass, 0);
  AddCriterion(*list, kFileCriterionType, spec.fileName, 0);
  AddCriterion(*list, kCaptionCriterionType, spec.caption, spec.captionMode);
  return condition;
}

RefPtr<TWindowRule> MakeRule(std::string_view name, const CriteriaSpec& spec) {
  auto rule = CreateBOMObject(kWindowRuleType, name).Query<TWindowRule>();
  auto conditions = rule->AddNewChild(kConditionsType, "conditions").Query<TBOMObject>();
  conditions->AddContentItem(MakeCondition("DefaultCondition", spec));
  return rule;
}

RulesTree MakeRulesTree(const std::vector<RefPtr<TWindowRule>>& rules, bool attach) {
  RulesTree tree;
  tree.root = CreateBOMObject("object", "App").Query<TBOMObject>();
  auto bl = tree.root->AddNewChild("object", "BL").Query<TBOMObject>();
  tree.rules = bl->AddNewChild(kWindowRulesType, "window_rules").Query<TWindowRules>();
  for (const auto& rule : rules) tree.rules->AddContentItem(rule);
  if (attach) tree.root->Attach(nullptr);
  return tree;
}

RefPtr<TCriterion> CriterionOf(IBOMObject& conditionOrRule, std::string_view type) {
  RefPtr<IBOMObject> list = conditionOrRule.FindByPath("criterions");
  if (!list) list = conditionOrRule.FindByPath(kRuleCriterionsPath);
  return list ? list->FindByPath(type).Query<TCriterion>() : nullptr;
}

}  // namespace cadrelle::testing

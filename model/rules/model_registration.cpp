#include "model/rules/model_registration.h"

#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/model_consts.h"
#include "model/rules/window_rules.h"
#include "support/objects/class_registry.h"

namespace cadrelle {

void RegisterRuleModelClasses() {
  RegisterObjectClass(ClassRef<TWindowRules>, kWindowRulesType);
  RegisterObjectClass(ClassRef<TWindowRule>, kWindowRuleType);
  RegisterObjectClass(ClassRef<TConditions>, kConditionsType);
  RegisterObjectClass(ClassRef<TCondition>, kConditionType);
  RegisterObjectClass(ClassRef<TCriterions>, kCriterionsType);
  RegisterObjectClass(ClassRef<TWindowClassNameCriterion>, kClassCriterionType);
  RegisterObjectClass(ClassRef<TWindowCaptionCriterion>, kCaptionCriterionType);
  RegisterObjectClass(ClassRef<TWindowFileNameCriterion>, kFileCriterionType);
}

}  // namespace cadrelle

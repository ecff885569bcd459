#include "model/rules/model_registration.h"

#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/model_consts.h"
#include "model/rules/window_rules.h"
#include "support/objects/class_registry.h"
#if defined(CADRELLE_MODEL_CONFIG)
#include "model/rules/agent_action.h"
#include "ui/core/element/element_services.h"
#endif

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
#if defined(CADRELLE_MODEL_CONFIG)
  // Elements show an agent's settings through its action (combined display values).
  GetUIElementServices().findAgentAction = [](IBOMObject* agent) { return FindAgentAction(agent); };
#endif
}

}  // namespace cadrelle

#pragma once
// Building rule trees for the model tests, in either build of the model.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/window_rules.h"

namespace cadrelle::testing {

// Registers the object-model and rule-model classes once per test program (and, for the
// configuration build, the UI element and command classes).
void EnsureModelClasses();

// The criteria of one condition; a kind without text is left disabled with empty text.
struct CriteriaSpec {
  std::optional<std::string> windowClass;
  std::optional<std::string> fileName;
  std::optional<std::string> caption;
  int captionMode = -1;
};

RefPtr<TCondition> MakeCondition(std::string_view name, const CriteriaSpec& spec);
// A rule whose "DefaultCondition" holds the criteria.
RefPtr<TWindowRule> MakeRule(std::string_view name, const CriteriaSpec& spec);
// A rule list at "/BL/window_rules" of a new root, attached when asked.
struct RulesTree {
  RefPtr<TBOMObject> root;
  RefPtr<TWindowRules> rules;
};
RulesTree MakeRulesTree(const std::vector<RefPtr<TWindowRule>>& rules, bool attach);

RefPtr<TCriterion> CriterionOf(IBOMObject& conditionOrRule, std::string_view type);

}  // namespace cadrelle::testing

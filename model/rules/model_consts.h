#pragma once
// Paths and names of the rule model that code outside a model object uses to find it.
#include <string_view>

namespace cadrelle {

inline constexpr std::string_view kWindowRulesPath = "/BL/window_rules";
inline constexpr std::string_view kDefaultWindowRulePath = "/BL/DefaultWindowRule";
inline constexpr std::string_view kDefaultRuleConditionsPath = "/BL/DefaultWindowRule/conditions";
inline constexpr std::string_view kSystemExclusionsConditionsPath = "/BL/SystemExclusions/conditions";
// Relative to a rule: the criteria of the condition that weighs the rule.
inline constexpr std::string_view kRuleCriterionsPath = "conditions/DefaultCondition/criterions";
inline constexpr std::string_view kPluginsPath = "/plugins";
// A rule's position in its list (rule order ties).
inline constexpr std::string_view kItemIndexParam = "item_index";

// Stored type names of the rule model.
inline constexpr std::string_view kWindowRulesType = "WINDOWRULES";
inline constexpr std::string_view kWindowRuleType = "WINDOWRULE";
inline constexpr std::string_view kDefaultWindowRuleType = "DEFAULTWINDOWRULE";
inline constexpr std::string_view kConditionsType = "conditions";
inline constexpr std::string_view kConditionType = "condition";
inline constexpr std::string_view kCriterionsType = "criterions";
inline constexpr std::string_view kClassCriterionType = "WINDOWCLASSNAMECRITERION";
inline constexpr std::string_view kFileCriterionType = "WINDOWFILENAMECRITERION";
inline constexpr std::string_view kCaptionCriterionType = "WINDOWCAPTIONCRITERION";

}  // namespace cadrelle

#pragma once
// Rule documents' XML for the tests and benchmarks that load rules over the programs'
// templates: a rule whose "DefaultCondition" criteria are the given XML, over the template's
// (class and file criteria enabled with empty texts, the caption criterion off), the criteria
// themselves, and the rule root around the rules.
#include <string>
#include <string_view>

namespace cadrelle::testing::rulexml {

// more: what the rule holds after its conditions (triggers, actions).
inline std::string Rule(std::string_view name, std::string_view criteria, std::string_view more = {}) {
  return "<window_rule name=\"" + std::string(name) +
         "\"><conditions><content><condition name=\"DefaultCondition\"><criterions><content>" +
         std::string(criteria) + "</content></criterions></condition></content></conditions>" + std::string(more) +
         "</window_rule>";
}
inline std::string Class(std::string_view text) {
  return "<criterion name=\"WINDOWCLASSNAMECRITERION\" criterion_text=\"" + std::string(text) + "\"/>";
}
inline std::string File(std::string_view text) {
  return "<criterion name=\"WINDOWFILENAMECRITERION\" criterion_text=\"" + std::string(text) + "\"/>";
}
inline std::string Caption(std::string_view text, int mode) {
  return "<criterion name=\"WINDOWCAPTIONCRITERION\" Enabled=\"-1\" exact_search=\"" + std::to_string(mode) +
         "\" criterion_text=\"" + std::string(text) + "\"/>";
}

// The default rule, switched off: a window that no rule takes stays untouched.
inline constexpr std::string_view kDisabledDefaultRule =
    R"(<window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE" Enabled="0"/>)";

// The rule root ("<BL>") with the rule list; more follows the list (the default rule).
inline std::string Bl(std::string_view rules, std::string_view more = {}) {
  return "<BL><window_rules><content>" + std::string(rules) + "</content></window_rules>" + std::string(more) +
         "</BL>";
}

}  // namespace cadrelle::testing::rulexml

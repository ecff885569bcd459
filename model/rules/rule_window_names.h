#pragma once
// The configuration program's window of one rule and the paths inside it that the rule model
// and the center exchange point at the rule or exclusion they open. The paths name controls
// of "single_settings_window" in resources/iniresource/UI.ini; the program's tests resolve
// every one of them there.
#include <string>

#include "support/text/brace_lists.h"

namespace cadrelle {

inline constexpr char kRuleWindowName[] = "single_settings_window";
// The converter of the main panel's element reader: its "UIElementName" chooses what the
// window shows.
inline constexpr char kRulePanelConverterPath[] = "window_oneof/main_panel/readers/UIElement/converter";
// The list of the default rule's exclusions: its "UIElementName" selects one.
inline constexpr char kExclusionListPath[] =
    "window_oneof/main_panel/excluded_windows_detail_panel/excluded_windows_list";
// The context that shows a new rule's own settings page.
inline constexpr char kNewRulePageContext[] =
    "\\control={\\name=window_oneof/main_panel/window_rule_detail_panel/detailed_panel"
    "\\context={\\params={\\CurrentChild=window_rule_panel}}}";

// The context that points the window's main panel at a rule of the list. The rule's path goes
// in as a descriptor value: a name may hold a backslash (a caption's "/" becomes one) or "=", which
// would otherwise cut the path short and open another rule. Only a name whose braces do not
// balance cannot be carried whole.
inline std::string RuleWindowContext(const std::string& ruleName) {
  const std::string path = "BL/window_rules/" + ruleName;
  return std::string("\\control={\\name=") + kRulePanelConverterPath + "\\context={\\params={\\UIElementName=" +
         DescriptorValueText(path).value_or(path) + "}}}";
}

}  // namespace cadrelle

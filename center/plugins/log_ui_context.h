#pragma once
// The UI contexts with which the rule log opens the configuration program's main window at a
// logged window's rule: the rules tree at the rule list, the default rule or the exclusions,
// the row of the rule or exclusion selected and its control focused. The paths name controls
// of the program's main window ("main_wnd" in resources/iniresource/UI.ini); the program's
// tests resolve every one of them there, so they live in a header both programs read.
#include <cstdint>
#include <string>

#include "center/plugins/log_events.h"
#include "foundation/app/app_routines.h"

namespace cadrelle::center {

inline constexpr wchar_t kLogNavigationHead[] =
    L"\\MainWindowUIContext={\\control={\\name=window_oneof\\context={\\params={\\CurrentChild=main_window_container}"
    L"\\control={\\name=main_window_container/main_navigation_panel/navigation_panel\\context={\\params={"
    L"\\CurrentPage=window_rules_page}\\control={\\name=window_rules_page/navigation_tree\\context={\\params={"
    L"\\CurrentPath=";

// The UI context that a double click on a row opens (the rule, exclusion or default rule).
inline std::wstring LogEventUIContext(std::int32_t ruleKind, const std::wstring& ruleText) {
  const std::wstring name = EscapeBOMText(ruleText);
  if (ruleKind == kLogRuleDefault) return std::wstring(kLogNavigationHead) + L"DefaultWindowRule}}}}}}}}";
  if (ruleKind == kLogRuleExclusion)
    return std::wstring(kLogNavigationHead) +
           L"conditions}}}}}\\control={\\name=main_window_container/main_oneof/excluded_windows_detail_panel/"
           L"excluded_windows_list\\context={\\params={\\UIElementName=" +
           name +
           L"}}}}}\\control={\\name=/UI/main_wnd\\context={\\params={\\ActiveControl=main_control/main_oneof/"
           L"excluded_windows_detail_panel/excluded_window_bottom_panel/excluded_window_rule_panel/"
           L"name_criterions_wrapper/enabled_item_wrapper/item_name}}}}";
  return std::wstring(kLogNavigationHead) +
         L"window_rules}}}}}\\control={\\name=main_window_container/main_oneof/window_rules_detail_panel/rules_list"
         L"\\context={\\params={\\UIElementName=" +
         name +
         L"}}}}}\\control={\\name=/UI/main_wnd\\context={\\params={\\ActiveControl=main_control/main_oneof/"
         L"window_rules_detail_panel/rules_list}}}}";
}

}  // namespace cadrelle::center

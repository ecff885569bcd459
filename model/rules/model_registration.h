#pragma once
// Registration of the model's classes under the type names that documents store. Programs
// call these once at start, after RegisterObjectModelClasses; a name registered twice is an
// error of the class registry (EDuplicateClassName), so a second call throws.

namespace cadrelle {

// "WINDOWRULES", "WINDOWRULE", "conditions", "condition", "criterions" and the three
// criterion kinds; the configuration build also installs the agent-action lookup that UI
// elements use (GetUIElementServices().findAgentAction).
void RegisterRuleModelClasses();

}  // namespace cadrelle

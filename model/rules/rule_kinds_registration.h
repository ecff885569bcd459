#pragma once
// Registration of the rule root, the default rule, the exclusions, and the actions, triggers
// and agents under their stored type names. Call once at start, after RegisterRuleModelClasses.
namespace cadrelle {

// "BL", "DEFAULTWINDOWRULE", "DEFAULTWINDOWRULECONDITIONS", "SYSTEMEXCLUSIONS",
// "SYSTEMEXCLUSIONSCONDITIONS", "triggers", "agents", "agent", "actions".
void RegisterRuleRootClasses();
// The action, agent and trigger kinds, in the order the loader expects them; the option
// kinds of the same list are registered by the options.
void RegisterRuleKindClasses();

}  // namespace cadrelle

#pragma once
// Stored type names of the rule root, the default rule, the exclusions, and the actions,
// triggers and agents of a rule. Documents write them in any case; the class registry
// compares them without regard to case.
#include <string_view>

namespace cadrelle {

inline constexpr std::string_view kRuleRootType = "BL";
inline constexpr std::string_view kDefaultRuleConditionsType = "DEFAULTWINDOWRULECONDITIONS";
inline constexpr std::string_view kSystemExclusionsType = "SYSTEMEXCLUSIONS";
inline constexpr std::string_view kSystemExclusionsConditionsType = "SYSTEMEXCLUSIONSCONDITIONS";

inline constexpr std::string_view kActionsType = "actions";
inline constexpr std::string_view kAltMinimizeActionType = "ALTMINIMIZEACTION";
inline constexpr std::string_view kRemoveFromTaskbarActionType = "REMOVEFROMTASKBARACTION";
inline constexpr std::string_view kRuleSettingsActionType = "RULESETTINGSACTION";
inline constexpr std::string_view kRunModeActionType = "RUNMODEACTION";
inline constexpr std::string_view kSendMinimizeMessageActionType = "SENDMINIMIZEMESSAGEACTION";

inline constexpr std::string_view kTriggersType = "triggers";
inline constexpr std::string_view kCaptionButtonTriggerType = "CAPTIONBUTTONTRIGGER";
inline constexpr std::string_view kWindowMenuTriggerType = "WINDOWMENUTRIGGER";
inline constexpr std::string_view kWMCreateMessageTriggerType = "WMCREATEMESSAGETRIGGER";
inline constexpr std::string_view kSCMinimizeMessageTriggerType = "SCMINIMIZEMESSAGETRIGGER";
inline constexpr std::string_view kWMInActivateMessageTriggerType =
    "WMINACTIVATEWINDOWMESSAGETRIGGER";
inline constexpr std::string_view kWMNCHitTestMessageTriggerType = "WMNCHITTESTMESSAGETRIGGER";
inline constexpr std::string_view kHotKeysTriggerType = "HOTKEYSTRIGGER";

inline constexpr std::string_view kAgentsType = "agents";
inline constexpr std::string_view kAgentType = "agent";
inline constexpr std::string_view kCaptionButtonAgentsType = "CAPTIONBUTTONAGENTS";
inline constexpr std::string_view kCaptionButtonAgentType = "CAPTIONBUTTONAGENT";
inline constexpr std::string_view kWindowMenuAgentType = "WINDOWMENUAGENT";
inline constexpr std::string_view kMessageAgentType = "MESSAGEAGENT";
inline constexpr std::string_view kWMNCHitTestMessageAgentType = "WMNCHITTESTMESSAGEAGENT";
inline constexpr std::string_view kHotKeysAgentType = "HOTKEYSAGENT";

// Templates the rule model takes structure from.
inline constexpr std::string_view kActionsTemplate = "ActionsPredefinedStructure";
inline constexpr std::string_view kTriggersTemplate = "TriggersPredefinedStructure";
inline constexpr std::string_view kDefaultRuleTemplate = "DefaultWindowRule";
inline constexpr std::string_view kCustomCaptionButtonsTemplate = "CustomCaptionButtonsTemplates";

}  // namespace cadrelle

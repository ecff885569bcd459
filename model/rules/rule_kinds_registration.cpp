#include "model/rules/rule_kinds_registration.h"

#include "model/rules/actions.h"
#include "model/rules/agents.h"
#include "model/rules/default_rule.h"
#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/rule_root.h"
#include "model/rules/system_exclusions.h"
#include "model/rules/triggers.h"
#include "support/objects/class_registry.h"

namespace cadrelle {

void RegisterRuleRootClasses() {
  RegisterObjectClass(ClassRef<TDorvelWindows>, kRuleRootType);
  RegisterObjectClass(ClassRef<TDefaultWindowRule>, kDefaultWindowRuleType);
  RegisterObjectClass(ClassRef<TDefaultWindowRuleConditions>, kDefaultRuleConditionsType);
  RegisterObjectClass(ClassRef<TSystemExclusions>, kSystemExclusionsType);
  RegisterObjectClass(ClassRef<TSystemExclusionsConditions>, kSystemExclusionsConditionsType);
  RegisterObjectClass(ClassRef<TTriggers>, kTriggersType);
  RegisterObjectClass(ClassRef<TAgents>, kAgentsType);
  RegisterObjectClass(ClassRef<TAgent>, kAgentType);
  RegisterObjectClass(ClassRef<TActions>, kActionsType);
}

void RegisterRuleKindClasses() {
  RegisterObjectClass(ClassRef<TAltMinimizeAction>, kAltMinimizeActionType);
  RegisterObjectClass(ClassRef<TRemoveFromTaskbarAction>, kRemoveFromTaskbarActionType);
  RegisterObjectClass(ClassRef<TRuleSettingsAction>, kRuleSettingsActionType);
  RegisterObjectClass(ClassRef<TRunModeAction>, kRunModeActionType);
  RegisterObjectClass(ClassRef<TSendMinimizeMessageAction>, kSendMinimizeMessageActionType);
  RegisterObjectClass(ClassRef<TCaptionButtonAgents>, kCaptionButtonAgentsType);
  RegisterObjectClass(ClassRef<TCaptionButtonAgent>, kCaptionButtonAgentType);
  RegisterObjectClass(ClassRef<TCaptionButtonTrigger>, kCaptionButtonTriggerType);
  RegisterObjectClass(ClassRef<TWindowMenuAgent>, kWindowMenuAgentType);
  RegisterObjectClass(ClassRef<TWindowMenuTrigger>, kWindowMenuTriggerType);
  RegisterObjectClass(ClassRef<TMessageAgent>, kMessageAgentType);
  RegisterObjectClass(ClassRef<TSCMinimizeMessageTrigger>, kSCMinimizeMessageTriggerType);
  RegisterObjectClass(ClassRef<TWMCreateMessageTrigger>, kWMCreateMessageTriggerType);
  RegisterObjectClass(ClassRef<TWMInActivateWindowMessageTrigger>, kWMInActivateMessageTriggerType);
  RegisterObjectClass(ClassRef<TWMNCHitTestMessageAgent>, kWMNCHitTestMessageAgentType);
  RegisterObjectClass(ClassRef<TWMNCHitTestMessageTrigger>, kWMNCHitTestMessageTriggerType);
  RegisterObjectClass(ClassRef<THotKeysAgent>, kHotKeysAgentType);
  RegisterObjectClass(ClassRef<THotKeysTrigger>, kHotKeysTriggerType);
}

}  // namespace cadrelle

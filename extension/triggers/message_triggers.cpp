#include "extension/triggers/message_triggers.h"

#include "extension/triggers/message_agent.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {

void TEAMessageTrigger::Initialize() {
  TEATrigger::Initialize();
  SetDefaultAgentType(kMessageAgentType);
}

void TEAWMCreateMessageTrigger::AfterMessage(TMessage& message, bool) {
  if (message.Msg == Messages().ServiceMessage && message.WParam == service::ExtenderAttached) ExecuteActions();
}

bool TEASCMinimizeMessageTrigger::BeforeMessage(TMessage& message) {
  const bool minimize = (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_MINIMIZE) ||
                        (message.Msg == Messages().ServiceMessage && message.WParam == service::MinimizeAsSystem);
  if (!minimize) return false;
  const RefPtr<ITrigger> hold(this);
  RefPtr<IAgents> agents = GetAgents();
  if (!agents) return false;
  for (int i = 0; i < agents->Count(); ++i)
    if (RefPtr<IAgent> agent = agents->GetItems(i)) agent->SetParamValue("block_message", Value(false));
  ExecuteActions();
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IAgent> agent = agents->GetItems(i);
    if (agent && ParamBool(agent->GetParamValue("block_message", Value(false)), false)) return true;
  }
  return false;
}

}  // namespace cadrelle::hook

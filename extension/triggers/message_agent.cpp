#include "extension/triggers/message_agent.h"

#include "hookengine/framework/param_values.h"

namespace cadrelle::hook {

void TEAWMInactivateWindowMessageAgent::Execute() {
  if (ParamInt(GetParamValue("temp_disabled", Value(0)), 0) != 0) {
    SetParamValue("temp_disabled", Value(0));
    return;
  }
  TEAMessageAgent::Execute();
}

int TEAWMInactivateWindowMessageAgent::GetLagInterval() {
  const int lag = TEAMessageAgent::GetLagInterval();
  return lag == 0 ? 1 : lag;
}

}  // namespace cadrelle::hook

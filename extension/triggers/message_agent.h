#pragma once
// The agents of the message triggers: "MESSAGEAGENT" (also registered as
// "WMNCHITTESTMESSAGEAGENT") is a plain agent; "WMINACTIVATEWINDOWMESSAGEAGENT" waits at
// least 1 ms, so that it runs after the activation change has finished, and skips one run when
// its trigger marked it "temp_disabled".
#include <string>

#include "hookengine/framework/agent.h"

namespace cadrelle::hook {

inline constexpr char kMessageAgentType[] = "MESSAGEAGENT";
inline constexpr char kNCHitTestMessageAgentType[] = "WMNCHITTESTMESSAGEAGENT";
inline constexpr char kInactivateWindowMessageAgentType[] = "WMINACTIVATEWINDOWMESSAGEAGENT";

class TEAMessageAgent : public TEAAgent {
 public:
  std::string GetTypeName() const override { return kMessageAgentType; }
};

class TEAWMInactivateWindowMessageAgent : public TEAMessageAgent {
 public:
  std::string GetTypeName() const override { return kInactivateWindowMessageAgentType; }
  void Execute() override;
  int GetLagInterval() override;
};

}  // namespace cadrelle::hook

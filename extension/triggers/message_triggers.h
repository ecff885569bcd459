#pragma once
// Triggers that run a rule's agents on messages of the extended window:
//   "WMCREATEMESSAGETRIGGER"   once per attachment, on the extender's attach notice
//                              (ServiceMessage 1), after the window's creation messages;
//   "SCMINIMIZEMESSAGETRIGGER" when the window is told to minimize (WM_SYSCOMMAND SC_MINIMIZE,
//                              whatever the low four bits say, or ServiceMessage 5 from an
//                              action that minimizes by other means); an agent left with
//                              "block_message" set keeps the command from the window.
// Their agents are "MESSAGEAGENT"s unless a rule names another type.
#include "hookengine/framework/trigger.h"

namespace cadrelle::hook {

inline constexpr char kCreateMessageTriggerType[] = "WMCREATEMESSAGETRIGGER";
inline constexpr char kMinimizeMessageTriggerType[] = "SCMINIMIZEMESSAGETRIGGER";

class TEAMessageTrigger : public TEATrigger {
 protected:
  void Initialize() override;
};

class TEAWMCreateMessageTrigger : public TEAMessageTrigger {
 public:
  void AfterMessage(TMessage& message, bool beforeHandled) override;
};

class TEASCMinimizeMessageTrigger : public TEAMessageTrigger {
 public:
  bool BeforeMessage(TMessage& message) override;
};

}  // namespace cadrelle::hook

#pragma once
// "WMINACTIVATEWINDOWMESSAGETRIGGER": runs its agents when the window loses activation (and
// once at attach for a window that shows up in the background). Its agents
// ("WMINACTIVATEWINDOWMESSAGEAGENT") wait at least 1 ms and run only while the window is still
// inactive then; the first run after a deactivation always passes. Agents marked
// "not_execute_action_if_child_window_activate" sit out a deactivation by the window's own
// child or owned window.
#include "extension/triggers/message_triggers.h"

namespace cadrelle::hook {

inline constexpr char kInactivateWindowMessageTriggerType[] = "WMINACTIVATEWINDOWMESSAGETRIGGER";
// The tabbed container's own activation notice (wParam 0: inactive).
inline constexpr UINT kTabbedContainerActivation = 0x88A1;

class TEAWMInactivateWindowMessageTrigger : public TEAMessageTrigger {
 public:
  void AfterMessage(TMessage& message, bool beforeHandled) override;
  bool CanExecute() override;

 protected:
  void Initialize() override;

 private:
  bool executeOnCreateNeeded_ = true;
  bool forcedExecuteOnce_ = false;
  bool tabbedContainerInactive_ = false;
};

}  // namespace cadrelle::hook

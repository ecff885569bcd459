#pragma once
// The run-mode action ("RUNMODEACTION", operation "RUNMODE"): puts a new window into its start
// state once per attachment, as the agent's "run_mode" says ("minimize", "maximize", any case;
// anything else restores). An invisible window is left alone (and the action is spent), except
// the spreadsheet program's main window ("XLMAIN"), which is shown late. A state the window
// cannot take (no minimize or maximize box) does nothing.
#include "hookengine/framework/action.h"

namespace cadrelle::hook {

inline constexpr char kRunModeActionType[] = "RUNMODEACTION";
inline constexpr char kRunModeOperation[] = "RUNMODE";

class TEARunModeAction : public TEAAction {
 public:
  std::string ClassName() const override { return "TEARunModeAction"; }
  // Still armed.
  bool FirstCall() const noexcept { return firstCall_; }

 protected:
  void Initialize() override;
  void AddOperations() override;
  bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;

 private:
  bool firstCall_ = true;
};

}  // namespace cadrelle::hook

#pragma once
// "uiforceflowcommand": runs one dataflow (a reader or writer at "ObjectName", relative to the
// command) once more, so that its source value reaches its target again. Enabled only when the
// dataflow was found at attach; without one, Execute does nothing (a group runs its children
// whatever their state).
#include "ui/core/commands/ui_command.h"

namespace cadrelle {

class TUIForceFlowCommand : public TUICommand {
 public:
  void Update() override;
  void Execute() override;
  bool IsBound() const { return dataflow_.Get() != nullptr; }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  NodeLink dataflow_;
};

}  // namespace cadrelle

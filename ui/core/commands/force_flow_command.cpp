#include "ui/core/commands/force_flow_command.h"

#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUIForceFlowCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uiforceflowcommand";
  dataflow_.Reset();
  AddParam("ObjectName", Value(std::string(kUndefinedName)), kParamPersistable);
}

void TUIForceFlowCommand::SetOwner(IBOMObjectOwner* owner) {
  TUICommand::SetOwner(owner);
  const std::string path = ParamText(this, "ObjectName", kUndefinedName);
  RefPtr<IUIDataflow> found;
  if (!path.empty() && path != kUndefinedName) found = FindByPath(path).Query<IUIDataflow>();
  dataflow_.Set(found.get());
}

void TUIForceFlowCommand::ClearOwner() {
  dataflow_.Reset();
  TUICommand::ClearOwner();
}

void TUIForceFlowCommand::Update() {
  TUICommand::Update();
  SetEnabled(IsBound());
}

void TUIForceFlowCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  if (RefPtr<IUIDataflow> dataflow = dataflow_.Get().Query<IUIDataflow>()) dataflow->Flow();
}

}  // namespace cadrelle

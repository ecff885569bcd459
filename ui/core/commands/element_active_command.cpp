#include "ui/core/commands/element_active_command.h"

#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUIElementActiveCommand::Initialize() {
  TUIElementCommand::Initialize();
  AddParam("ObjectName", Value(std::string()), kParamPersistable);
}

void TUIElementActiveCommand::Update() {
  // The owner element is not asked: the periodic update keeps these enabled.
  TUICommand::Update();
  SetEnabled(true);
}

void TUIElementActiveCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  RefPtr<IUIElement> bound = BoundElement();
  if (!bound) return;
  if (RefPtr<IUIElement> target = bound->FindElement(ParamText(this, "ObjectName", "")))
    ExecuteOn(target.get());
  handled_ = -1;
}

void TUIForwardingActiveCommand::ExecuteOn(IUIElement* target) { target->ExecuteCommand(this, nullptr); }

void TUIAddTextCommand::Initialize() {
  TUIForwardingActiveCommand::Initialize();
  typeName_ = "uiaddtextcommand";
  AddParam("Value", Value(std::wstring()), kParamPersistable);
}

void TUIControlClickCommand::Initialize() {
  TUIForwardingActiveCommand::Initialize();
  typeName_ = "uicontrolclickcommand";
}

}  // namespace cadrelle

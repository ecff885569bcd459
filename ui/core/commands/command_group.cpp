#include "ui/core/commands/command_group.h"

#include "ui/core/commands/element_command.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUICommandGroup::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uicommandgroup";
  ClearChildren();
  AddNewChild("bomuicommands", "commands");
}

RefPtr<IBOMObject> TUICommandGroup::ChildCommands() {
  return IsChildrenEmpty() ? nullptr : GetChildren()->GetItemByName("commands");
}

void TUICommandGroup::GroupUpdate() {
  TUICommand::Update();
  bool enabled = true;
  if (!ParamBool(this, "AlwaysEnabled", false)) {
    RefPtr<IBOMObject> children = ChildCommands();
    if (children && !children->IsContentEmpty()) {
      RefPtr<IBOMCollection> items = children->GetContent();
      for (int i = 0; i < items->Count() && enabled; ++i)
        if (auto command = items->QueryItem<IUICommand>(i)) {
          command->Update();
          enabled = command->GetEnabled();
        }
    }
  }
  SetEnabled(enabled);
  handled_ = -1;
}

void TUICommandGroup::Update() {
  const RefPtr<IBOMObject> keep(this);
  ReentryGuard guard(busy_);
  if (!guard.Entered()) {
    TUICommand::Update();
    return;
  }
  GroupUpdate();
}

void TUICommandGroup::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  ReentryGuard guard(busy_);
  if (guard.Entered()) ExecuteChildren();
  handled_ = -1;
}

void TUICommandGroup::ExecuteChildren() {
  RefPtr<IBOMObject> children = ChildCommands();
  if (!children || children->IsContentEmpty()) return;
  RefPtr<IBOMCollection> items = children->GetContent();
  for (int i = 0; i < items->Count(); ++i)
    if (auto command = items->QueryItem<IUICommand>(i)) command->Execute();
}

// ------------------------------------------------------------------------- element group

void TUIElementCommandGroup::Initialize() {
  TUICommandGroup::Initialize();
  typeName_ = "uicontrolcommandgroup";
  bound_.Reset();
  AddParam("UIElement", Value(), 0);
}

void TUIElementCommandGroup::SetOwner(IBOMObjectOwner* owner) {
  TUICommandGroup::SetOwner(owner);
  RefPtr<IUIElement> element = CollectionOwnerElement(owner);
  bound_.Set(element.get());
  SetLinkParam("UIElement", element.get());
}

void TUIElementCommandGroup::ClearOwner() {
  bound_.Reset();
  SetLinkParam("UIElement", nullptr);
  TUICommandGroup::ClearOwner();
}

RefPtr<IUIElement> TUIElementCommandGroup::BoundElement() const {
  return bound_.Get().Query<IUIElement>();
}

void TUIElementCommandGroup::Update() {
  const RefPtr<IBOMObject> keep(this);
  ReentryGuard guard(busy_);
  if (!guard.Entered()) {
    TUICommand::Update();
    return;
  }
  if (RefPtr<IUIElement> element = BoundElement()) {
    handled_ = 0;
    element->UpdateCommand(this, nullptr);
    if (handled_ != 0) return;
  }
  GroupUpdate();
}

}  // namespace cadrelle

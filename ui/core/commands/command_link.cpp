#include "ui/core/commands/command_link.h"

#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUICommandLink::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uicommandlink";
  target_.Reset();
  bound_ = false;
  AddParam("Command", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("UICommand", Value(), 0);
  AddParam("DynamicBind", Value(false), kParamPersistable);
}

bool TUICommandLink::Bind() {
  const std::string path = ParamText(this, "Command", kUndefinedName);
  RefPtr<IUICommand> found;
  // An empty path would name the link itself.
  if (!path.empty() && path != kUndefinedName) found = FindByPath(path).Query<IUICommand>();
  if (found.get() == static_cast<IUICommand*>(this)) found.reset();
  target_.Set(found.get());
  SetLinkParam("UICommand", found.get());
  return found != nullptr;
}

void TUICommandLink::Unbind() {
  SetLinkParam("UICommand", nullptr);
  target_.Reset();
}

RefPtr<IUICommand> TUICommandLink::Target() const { return target_.Get().Query<IUICommand>(); }

void TUICommandLink::SetOwner(IBOMObjectOwner* owner) {
  TUICommand::SetOwner(owner);
  // A static link whose target is missing stays in the tree but forwards nothing; it does not
  // fail its owner's attach.
  if (!ParamBool(this, "DynamicBind", false)) bound_ = Bind();
}

void TUICommandLink::ClearOwner() {
  Unbind();
  bound_ = false;
  TUICommand::ClearOwner();
}

bool TUICommandLink::BeginRequest() {
  if (ParamBool(this, "DynamicBind", false)) return Bind();
  return bound_ && Target();
}

void TUICommandLink::EndRequest() {
  if (ParamBool(this, "DynamicBind", false)) Unbind();
}

void TUICommandLink::Update() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Update();
  ReentryGuard guard(busy_);
  if (!guard.Entered() || !BeginRequest()) return;
  if (RefPtr<IUICommand> target = Target()) {
    target->Update();
    SetEnabled(target->GetEnabled());
    handled_ = target->GetHandled();
    if (HasParam("SyncParams")) {
      SetCaption(target->GetCaption());
      SetHint(target->GetHint());
    }
  }
  EndRequest();
}

void TUICommandLink::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  ReentryGuard guard(busy_);
  if (!guard.Entered() || !BeginRequest()) return;
  if (RefPtr<IUICommand> target = Target()) {
    target->Execute();
    handled_ = target->GetHandled();
  }
  EndRequest();
}

}  // namespace cadrelle

#include "ui/core/commands/element_command.h"

namespace cadrelle {

RefPtr<IUIElement> CollectionOwnerElement(IBOMObjectOwner* collection) {
  auto* slave = dynamic_cast<IBOMObjectSlave*>(collection);
  return slave ? slave->GetOwner().Query<IUIElement>() : nullptr;
}

void TUIElementCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uicontrolcommand";
  bound_.Reset();
  offByKind_ = false;
  boundElement_ = nullptr;
  AddParam("ControlName", Value(std::string()), kParamPersistable);
  AddParam("UIElement", Value(), 0);
}

void TUIElementCommand::SetOwner(IBOMObjectOwner* owner) {
  TUICommand::SetOwner(owner);
  BindElement(CollectionOwnerElement(owner).get());
}

void TUIElementCommand::ClearOwner() {
  BindElement(nullptr);
  TUICommand::ClearOwner();
}

void TUIElementCommand::BindElement(IUIElement* element) {
  bound_.Set(element);
  boundElement_ = element;
  SetLinkParam("UIElement", element);
}

RefPtr<IUIElement> TUIElementCommand::BoundElement() const {
  // Asked on every periodic update: the liveness check of the link, without a cast.
  return bound_.Get() ? RefPtr<IUIElement>(boundElement_) : nullptr;
}

void TUIElementCommand::Update() {
  const RefPtr<IBOMObject> keep(this);
  const bool wasEnabled = GetEnabled();
  const std::wstring oldCaption = GetCaption();
  {
    // The element may set the same values on every periodic update; listeners hear only of
    // real changes, once each, after the element is done.
    struct Suspend {
      bool& flag;
      bool saved;
      explicit Suspend(bool& f) : flag(f), saved(f) { flag = false; }
      ~Suspend() { flag = saved; }
    } suspend(sessionsActive_);
    TUICommand::Update();
    // What the kind switched off it switches on again once it can act; the element decides
    // after that.
    const bool canAct = CanAct();
    if (canAct && offByKind_) SetEnabled(true);
    offByKind_ = !canAct;
    if (RefPtr<IUIElement> element = Receiver())
      element->UpdateCommand(this, GetSender().get());
    if (!canAct) SetEnabled(false);
  }
  if (!sessionsActive_) return;
  if (GetEnabled() != wasEnabled) NotifySessions("Enabled", Value(wasEnabled));
  if (GetCaption() != oldCaption) NotifySessions("Caption", Value(oldCaption));
}

void TUIElementCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  if (RefPtr<IUIElement> element = Receiver())
    element->ExecuteCommand(this, GetSender().get());
}

RefPtr<IUIElement> TUIElementCommand::GetUndoRedoEngine() {
  RefPtr<IUIElement> element = BoundElement();
  return element ? element->GetUndoRedoEngine() : nullptr;
}

}  // namespace cadrelle

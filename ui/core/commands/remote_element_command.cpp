#include "ui/core/commands/remote_element_command.h"

#include "ui/core/element/param_access.h"

namespace cadrelle {

void TUIRemoteElementCommand::Initialize() {
  TUIElementCommand::Initialize();
  typeName_ = "uiremoteelementcommand";
  remote_.Reset();
  AddParam("ObjectName", Value(std::string()), kParamPersistable);
}

void TUIRemoteElementCommand::SetOwner(IBOMObjectOwner* owner) {
  TUIElementCommand::SetOwner(owner);
  RefPtr<IUIElement> remote;
  if (RefPtr<IUIElement> element = BoundElement()) remote = element->FindElement(ParamText(this, "ObjectName", ""));
  remote_.Set(remote.get());
}

void TUIRemoteElementCommand::ClearOwner() {
  remote_.Reset();
  TUIElementCommand::ClearOwner();
}

RefPtr<IUIElement> TUIRemoteElementCommand::Receiver() {
  // Only while the owner binding holds: the remote element is reached through it.
  if (!BoundElement()) return nullptr;
  return remote_.Get().Query<IUIElement>();
}

}  // namespace cadrelle

#pragma once
// "uiremoteelementcommand": an element command whose requests go to another element, the one
// at "ObjectName" relative to the owner element (empty: the owner), with that element as the
// sender. "UIElement" keeps naming the owner.
#include "ui/core/commands/element_command.h"

namespace cadrelle {

class TUIRemoteElementCommand : public TUIElementCommand {
 public:
  RefPtr<IUIElement> GetSender() override { return Receiver(); }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  RefPtr<IUIElement> Receiver() override;

 private:
  NodeLink remote_;
};

}  // namespace cadrelle

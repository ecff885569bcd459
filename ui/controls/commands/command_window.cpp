#include "ui/controls/commands/command_window.h"

#include "ui/controls/control_routines.h"

namespace cadrelle {

HWND CommandWindowHandle(IBOMObject* command) {
  RefPtr<IBOMObject> node(command);
  while (auto slave = node.Query<IBOMObjectSlave>()) {
    node = slave->GetOwner();
    if (!node) return nullptr;
    if (auto control = node.Query<IUIControl>()) return GetWindowHandleOfElement(control.get());
  }
  return nullptr;
}

}  // namespace cadrelle

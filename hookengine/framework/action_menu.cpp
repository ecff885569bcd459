// The context menu of an action (its extended UI).
#include "hookengine/framework/action.h"

namespace cadrelle::hook {

void TEAAction::ShowExtendedUI(TUIContext uiContext, const RefPtr<IAgent>& context) {
  if (!IsEnabled()) return;
  RefPtr<IAction> self(this);
  CloseContextMenu();
  if (!HasExtendedUI(uiContext, context)) return;
  extendedUIContext_ = context;
  ShowContextMenu(uiContext, context);
}

void TEAAction::CloseExtendedUI() {
  CloseContextMenu();
  extendedUIContext_.reset();
}

void TEAAction::ShowContextMenu(TUIContext, const RefPtr<IAgent>&) {}

void TEAAction::CloseContextMenu() {}

}  // namespace cadrelle::hook

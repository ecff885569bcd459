#include "extension/triggers/inactivate_trigger.h"

#include "extension/triggers/message_agent.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "support/windows/window_class.h"
#include "support/windows/window_owners.h"

namespace cadrelle::hook {
namespace {

// The window that takes the activation is the extended window's own: its child, a window it
// owns, or a window owned by this thread's application window.
bool IsOwnWindowOf(HWND activated, HWND window) {
  if (!activated) return false;
  if (::GetParent(activated) == window) return true;
  const HWND owner = ::GetWindow(activated, GW_OWNER);
  if (!owner) return false;
  if (owner == window) return true;
  if (::GetWindowThreadProcessId(owner, nullptr) != ::GetCurrentThreadId()) return false;
  const std::wstring name = GetNormalizedClassName(owner);
  return name == L"OpusApp" || name == L"TApplication";
}

}  // namespace

void TEAWMInactivateWindowMessageTrigger::Initialize() {
  TEAMessageTrigger::Initialize();
  SetDefaultAgentType(kInactivateWindowMessageAgentType);
  executeOnCreateNeeded_ = true;
}

void TEAWMInactivateWindowMessageTrigger::AfterMessage(TMessage& message, bool) {
  // Most messages of the window concern the trigger not at all.
  const UINT msg = message.Msg;
  if (msg != WM_ACTIVATE && msg != WM_NCACTIVATE && msg != kTabbedContainerActivation &&
      msg != Messages().ServiceMessage)
    return;
  RefPtr<IWindowHandler> handler = GetWindowHandler();
  if (!handler) return;
  const HWND window = handler->GetWnd();
  const bool metro = handler->IsMetroFrame();
  if (message.Msg == Messages().ServiceMessage && message.WParam == service::ExtenderAttached) {
    // A window that shows up in the background counts as inactive from the start.
    if ((!metro || !HasIgnoreWindowMark(window)) && executeOnCreateNeeded_ && !IsForegroundWindow(window))
      ExecuteActions();
    return;
  }
  bool deactivated = false;
  if (handler->IsTabbedContainerWindow()) {
    if (message.Msg == kTabbedContainerActivation) {
      deactivated = message.WParam == 0;
      tabbedContainerInactive_ = message.WParam == 0;
    }
  } else if (metro) {
    deactivated = message.Msg == WM_NCACTIVATE && message.WParam == 0;
  } else {
    deactivated = message.Msg == WM_ACTIVATE && LOWORD(message.WParam) == WA_INACTIVE;
  }
  if (!deactivated || (metro && HasIgnoreWindowMark(window))) return;
  const RefPtr<ITrigger> hold(this);
  const bool childActivated =
      message.Msg == WM_ACTIVATE && IsOwnWindowOf(reinterpret_cast<HWND>(message.LParam), window);
  if (RefPtr<IAgents> agents = GetAgents()) {
    for (int i = 0; i < agents->Count(); ++i) {
      RefPtr<IAgent> agent = agents->GetItems(i);
      if (!agent) continue;
      const bool skip =
          childActivated &&
          ParamBool(agent->GetParamValue("not_execute_action_if_child_window_activate", Value(false)), false);
      agent->SetParamValue("temp_disabled", Value(skip ? 1 : 0));
    }
  }
  forcedExecuteOnce_ = true;
  executeOnCreateNeeded_ = false;
  ExecuteActions();
}

bool TEAWMInactivateWindowMessageTrigger::CanExecute() {
  RefPtr<IWindowHandler> handler = GetWindowHandler();
  const HWND window = handler ? handler->GetWnd() : nullptr;
  bool result = true;
  if (window && IsForegroundWindow(window))
    result = handler->IsMetroFrame() && !HasIgnoreWindowMark(window) ? true : tabbedContainerInactive_;
  if (forcedExecuteOnce_) {
    forcedExecuteOnce_ = false;
    result = true;
  }
  return result;
}

}  // namespace cadrelle::hook

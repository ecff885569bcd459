#include "extension/triggers/hotkeys_trigger.h"

#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "support/keys/hotkeys.h"
#include "support/text/encoding.h"

namespace cadrelle::hook {

void TEAHotKeysAgent::InitParam(const std::string& name, const std::string& value) {
  if (name == "hotkey") hotKey_ = TextToHotKey(std::string_view(value));
  TEAAgent::InitParam(name, value);
}

void TEAHotKeysAgent::Bind() {
  TEAAgent::Bind();
  if (ParamText(GetParamValue("Custom", Value("0"))) != "0") return;
  RefPtr<IAction> action = FindAction();
  if (!action) return;
  RefPtr<IOperations> operations = action->GetOperations();
  switch (GetActionKind()) {
    case TActionKind::ak_NextOperation:
      if (operations)
        for (int i = 0; i < operations->Count(); ++i)
          if (RefPtr<IOperation> operation = operations->GetItems(i)) operation->SetHotKeyInfo(hotKey_);
      break;
    case TActionKind::ak_ConcreteOperation:
      if (operations)
        if (RefPtr<IOperation> operation = operations->GetItems(ItemIndex(GetOperationName())))
          operation->SetHotKeyInfo(hotKey_);
      break;
    case TActionKind::ak_ShowUI: {
      const auto context = static_cast<TUIContext>(ParamInt(GetParamValue("context", Value(0)), 0));
      if (!action->HasExtendedUI(context, RefPtr<IAgent>(this))) hotKey_ = 0;
      break;
    }
  }
}

void TEAHotKeysAgent::AttachWindow() {
  if ((hotKey_ & 0xFFFF) == 0) return;
  atom_ = ::GlobalAddAtomW(HotKeyAtomName(hotKey_).c_str());
  if (atom_ != 0) TEAAgent::AttachWindow();
}

void TEAHotKeysAgent::DetachWindow() {
  if (atom_ != 0) {
    ::GlobalDeleteAtom(atom_);
    atom_ = 0;
  }
  TEAAgent::DetachWindow();
}

void TEAHotKeysTrigger::Initialize() {
  TEATrigger::Initialize();
  SetDefaultAgentType(kHotKeysAgentType);
}

bool TEAHotKeysTrigger::IsProperWindow(HWND window) {
  RefPtr<IAgents> agents = GetAgents();
  return TEATrigger::IsProperWindow(window) && agents && agents->Count() > 0;
}

bool TEAHotKeysTrigger::BeforeMessage(TMessage& message) {
  if (message.Msg != Messages().ServiceMessage || message.WParam != service::HotKeyPressed || message.Msg == 0)
    return false;
  currentAtom_ = static_cast<ATOM>(message.LParam & 0xFFFF);
  if (currentAtom_ != 0) ExecuteActions();
  return true;
}

void TEAHotKeysTrigger::PrepareAgents() {
  TEATrigger::PrepareAgents();
  RefPtr<IAgents> agents = GetAgents();
  if (!agents) return;
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IHotKeysAgent> agent = agents->GetItems(i).Query<IHotKeysAgent>();
    if (agent && agent->GetAtom() != currentAtom_) agent->SetCurrentLagInterval(-1);
  }
}

}  // namespace cadrelle::hook

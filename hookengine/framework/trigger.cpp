#include "hookengine/framework/trigger.h"

#include <climits>

#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/part_lifecycle.h"
#include "support/text/brace_lists.h"
#include "support/timers/window_timers.h"

namespace cadrelle::hook {

void TEATrigger::Initialize() {
  TAbstractItem::Initialize();
  agents_ = MakeRef<TEAAgents>();
}

void TEATrigger::InitParam(const std::string& name, const std::string& value) {
  if (name != "agent") {
    TAbstractItem::InitParam(name, value);
    return;
  }
  std::string type;
  GetListValue(value, "type", '\\', '=', type);
  if (type.empty()) type = agentClassName_;
  if (type.empty() || !agents_) return;
  agents_->Add(CreateObjectOfClassAs<IAgent>(value, type));
}

RefPtr<IWindowHandler> TEATrigger::GetWindowHandler() {
  return owner_ ? owner_->GetWindowHandler() : nullptr;
}

RefPtr<IActions> TEATrigger::GetActions() { return owner_ ? owner_->GetActions() : nullptr; }

RefPtr<ITriggers> TEATrigger::GetTriggers() { return owner_ ? owner_->GetTriggers() : nullptr; }

void TEATrigger::Init(const RefPtr<IItem>& owner) {
  owner_ = owner.Query<IWindowPartOwner>();
  if (agents_) InitParts(*agents_, RefPtr<IItem>(this));
}

void TEATrigger::Done() {
  ReleaseLagTimer();
  if (agents_) DoneParts(*agents_);
  owner_.reset();
}

void TEATrigger::Bind() {
  if (agents_) BindParts(*agents_);
}

void TEATrigger::Unbind() {
  if (agents_) UnbindParts(*agents_);
}

void TEATrigger::AttachWindow() {
  RefPtr<IWindowHandler> handler = GetWindowHandler();
  if (handler) handler->AttachMessageHandler(RefPtr<IMessageHandler>(this));
  if (agents_) AttachParts(*agents_, handler ? handler->GetWnd() : nullptr);
  attached_ = true;
}

void TEATrigger::DetachWindow() {
  ReleaseLagTimer();
  if (agents_) DetachParts(*agents_);
  if (RefPtr<IWindowHandler> handler = GetWindowHandler()) handler->DetachMessageHandler(this);
  attached_ = false;
}

void TEATrigger::PrepareAgents() {
  if (!agents_) return;
  for (int i = 0; i < agents_->Count(); ++i)
    if (RefPtr<IAgent> agent = agents_->GetItems(i)) agent->SetCurrentLagInterval(agent->GetLagInterval());
}

void TEATrigger::ExecuteActions() {
  RefPtr<ITrigger> self(this);
  if (lagTimer_) lagTimer_->SetEnabled(false);
  PrepareAgents();
  RunDueAgents();
}

void TEATrigger::RunDueAgents() {
  RefPtr<ITrigger> self(this);  // an agent's action may end the window's parts
  if (lagTimer_) lagTimer_->SetEnabled(false);
  if (!CanExecute() || !agents_) return;
  RefPtr<IAgents> agents = agents_;
  int smallest = INT_MAX;
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IAgent> agent = agents->GetItems(i);
    if (!agent) continue;
    const int lag = agent->GetCurrentLagInterval();
    if (lag == 0) {
      agent->Execute();
      agent->SetCurrentLagInterval(-1);
    } else if (lag > 0 && lag < smallest) {
      smallest = lag;
    }
  }
  if (smallest == INT_MAX) return;
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<IAgent> agent = agents->GetItems(i);
    if (!agent) continue;
    const int lag = agent->GetCurrentLagInterval();
    if (lag > 0) agent->SetCurrentLagInterval(lag - smallest);
  }
  // The timer belongs to the window: none is made for a trigger that left it meanwhile.
  if (!lagTimer_) {
    if (!attached_) return;
    RefPtr<IWindowHandler> handler = GetWindowHandler();
    lagTimer_ = handler ? handler->CreateNewTimer() : nullptr;
    if (!lagTimer_) return;
    lagLink_ = MakeRef<LagLink>();
    lagLink_->trigger = this;
    lagTimer_->SetOnTimer([link = lagLink_](TTimer&) {
      if (TEATrigger* trigger = link->trigger) trigger->RunDueAgents();
    });
  }
  lagTimer_->SetInterval(static_cast<unsigned>(smallest));
  lagTimer_->SetEnabled(true);
}

void TEATrigger::ReleaseLagTimer() noexcept {
  // The timer is the window services' (they may have freed it already): it is only
  // forgotten, and a tick it still gives reaches nobody.
  if (lagLink_) lagLink_->trigger = nullptr;
  lagLink_.reset();
  lagTimer_ = nullptr;
}

}  // namespace cadrelle::hook

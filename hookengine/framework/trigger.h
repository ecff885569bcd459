#pragma once
// The base of every trigger: the event side of a rule. It owns agents made from its "agent"
// parameters (each of the type its "type" pair names, else of the trigger's default agent
// type), is their owner towards the window's services and actions, and when its event
// happens runs them: agents without lag at once in list order, the others when their delays
// have passed, on one timer of the window's services. Every run asks CanExecute first; a new
// event restarts every delay.
//
// Concrete triggers set their default agent type in Initialize, decide in their message
// handling when the event happens (ExecuteActions), and may refine CanExecute and
// PrepareAgents (setting -1 on agents the event does not concern).
#include <string>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

class TEATrigger : public TAbstractItem,
                   public virtual ITrigger,
                   public IWindowPartOwner,
                   public IMessageHandler {
 public:
  // ITrigger
  void ExecuteActions() override;
  RefPtr<IAgents> GetAgents() override { return agents_; }
  void SetAgents(const RefPtr<IAgents>& agents) override { agents_ = agents; }
  std::string GetDefaultAgentType() override { return agentClassName_; }

  // The owner side its agents use: forwarded to the trigger's own owner.
  RefPtr<IWindowHandler> GetWindowHandler() override;
  RefPtr<IActions> GetActions() override;
  RefPtr<ITriggers> GetTriggers() override;

  // The life cycle (item_interfaces.h); agents follow it.
  void Init(const RefPtr<IItem>& owner) override;
  void Done() override;
  void Bind() override;
  void Unbind() override;
  RefPtr<IItem> GetOwner() const override { return owner_; }
  bool IsProperWindow(HWND) override { return true; }
  // Registers as a message handler and attaches the agents.
  void AttachWindow() override;
  // Stops the lag timer (the window's services own it), detaches the agents, unregisters.
  void DetachWindow() override;
  bool IsAttached() const override { return attached_; }

  bool BeforeMessage(TMessage&) override { return false; }
  void AfterMessage(TMessage&, bool) override {}

  // Asked before every run of due agents.
  virtual bool CanExecute() { return true; }
  // Every agent's current lag := its lag interval.
  virtual void PrepareAgents();

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;

  void SetDefaultAgentType(std::string type) { agentClassName_ = std::move(type); }
  RefPtr<IWindowPartOwner> Owner() const { return owner_; }

 private:
  // Runs the agents whose delay has passed and arms the timer for the nearest remaining one.
  void RunDueAgents();
  void ReleaseLagTimer() noexcept;

  RefPtr<IAgents> agents_;
  std::string agentClassName_;
  RefPtr<IWindowPartOwner> owner_;
  bool attached_ = false;
  TTimer* lagTimer_ = nullptr;  // owned by the window's services
  // What the timer's callback reaches the trigger through; cleared when the trigger lets
  // the timer go.
  struct LagLink : RefCounted<IUnknownLike> {
    TEATrigger* trigger = nullptr;
  };
  RefPtr<LagLink> lagLink_;
};

}  // namespace cadrelle::hook

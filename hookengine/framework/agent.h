#pragma once
// The base of every agent: the link between a trigger and an action. It names the action,
// says what to do with it (step to the next operation, run one named operation, open the
// context menu), may be delayed by a lag that its trigger schedules, and keeps every other
// rule parameter for the action, the trigger and the concrete agent to read. It observes its
// action's publisher while bound, and is itself the context of the operations it runs.
//
// Parameters: "name", "action_name", "action_kind" ("concrete", "show_ui", else next),
// "operation_name", "lag_enabled", "lag_interval", "combo_agent", "Caption" (hex text,
// stored decoded), and any other name, stored as it is. Only "name", "Caption" and the free
// names are stored (GetParamString); setting a name at run time (SetParamValue) stores it and
// lets the fields follow.
//
// A combined agent ("combo_agent" = {\agent={...}\agent={...}}) owns sub-agents. Each is made
// with its own "type" pair, else with the default agent type of the owning trigger, so they
// come into being once the agent knows its trigger (Init). Sub-agents follow the agent
// through the life cycle and run after the agent's own step, in list order.
#include <string>
#include <string_view>
#include <vector>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/agent_params.h"
#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/observers.h"
#include "hookengine/framework/part_kinds.h"

namespace cadrelle::hook {

class TEAAgent : public TAbstractItem, public virtual IAgent, public IEAObserver {
 public:
  // IAgent
  void Execute() override;
  std::string GetActionName() override { return actionName_; }
  TActionKind GetActionKind() override { return actionKind_; }
  std::string GetOperationName() override { return operationName_; }
  Value GetParamValue(std::string_view name, const Value& defaultValue) override;
  void SetParamValue(std::string_view name, const Value& value) override;
  // The lag interval when lag is enabled; -1 when the interval is -1 (enabled or not); else 0.
  int GetLagInterval() override;
  int GetCurrentLagInterval() override { return currentLag_; }
  void SetCurrentLagInterval(int interval) override { currentLag_ = interval; }
  // The stored parameters in storage order as "\" name "=" value: the caption as the hex of
  // its bytes and values that the descriptor would cut inside braces, so that the text reads
  // back to the same parameters. A value whose braces do not balance is left out.
  std::string GetParamString() override;
  RefPtr<IAgent> CloneModified(std::string_view modifications) override;
  RefPtr<IAgents> GetSubagents() override { return subagents_; }

  // The life cycle (item_interfaces.h).
  void Init(const RefPtr<IItem>& owner) override;
  void Done() override;
  void Bind() override;
  void Unbind() override;
  RefPtr<IItem> GetOwner() const override { return owner_; }
  bool IsProperWindow(HWND) override { return true; }
  void AttachWindow() override;
  void DetachWindow() override;
  bool IsAttached() const override { return attached_; }

  // The action changed (enabled state, current operation, hover preview).
  void OnUpdate(IPublisher*) override {}

  // The type name the class is registered under; clones are made with it. The base class is
  // not registered ("agent").
  virtual std::string GetTypeName() const { return "agent"; }

 protected:
  void InitParam(const std::string& name, const std::string& value) override;

  RefPtr<IWindowPartOwner> Owner() const { return owner_; }
  // The owner's window services; null without owner or services.
  RefPtr<IWindowHandler> WindowHandler() const;
  // The action named by "action_name" in the owner's actions; null when absent.
  RefPtr<IAction> FindAction() const;

 private:
  // Tears the sub-agents down and takes the texts of the new ones; they are made at once
  // when the owner is known.
  void RebuildSubagents(const std::string& text);
  void TearDownSubagents();
  void MakePendingSubagents();

  std::string actionName_;
  TActionKind actionKind_ = TActionKind::ak_NextOperation;
  std::string operationName_;
  TAgentParams params_;
  RefPtr<IWindowPartOwner> owner_;
  bool attached_ = false;
  bool bound_ = false;
  bool lagEnabled_ = false;
  int lagInterval_ = 0;
  int currentLag_ = -1;
  bool nestedSetParam_ = false;
  RefPtr<TEAAgents> subagents_;
  std::vector<std::string> pendingSubagents_;
  // What Bind connected, so that Unbind undoes exactly that (also after a run-time change of
  // the action name, and when it comes twice).
  RefPtr<IPublisher> observed_;
  bool specialRegistered_ = false;
};

}  // namespace cadrelle::hook

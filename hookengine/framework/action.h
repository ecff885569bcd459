#pragma once
// The base of every action: what a rule can do to its window. An action owns its operations
// (in the order AddOperations made them; that order decides which is next), executes one by
// name or steps to the next for an agent, remembers what it applied and for whom, writes an
// event-log line, and tells its observers (the agents) so that buttons and menus redraw. It
// also builds context menus from its menu description, keeps and restores the window
// rectangle, and previews an operation while the mouse hovers over a button.
//
// Concrete actions implement AddOperations and ApplyOperation, name their class for the log
// (ClassName), and may refine the other virtual steps; they pass the parameter names they do
// not handle on to TEAAction::InitParam.
#include <windows.h>

#include <string>
#include <string_view>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/observers.h"
#include "hookengine/framework/part_kinds.h"
#include "support/components/component.h"
#include "support/text/string_lists.h"

namespace cadrelle {
class TPopupMenu;
}

namespace cadrelle::hook {

enum class TLoggingPolicy { lpSuccessfulOnly, lpLogAnyway, lpSkipAnyway };

// "WindowMenu", "WindowMenuOptions", "CaptionButtonContextMenu": the menu's part of a
// context name.
const char* MenuKindName(TMenuKind kind) noexcept;

// The agent's parameter, or the default without agent.
Value GetAgentParamValue(const RefPtr<IAgent>& agent, std::string_view name, const Value& defaultValue);
bool GetAgentParamBool(const RefPtr<IAgent>& agent, std::string_view name, bool defaultValue);
// The context of an execution: the agent, or the operation's last context when there is no
// agent or the agent says "overridable_context".
RefPtr<IAgent> GetOperationContext(const RefPtr<IAgent>& agent, const RefPtr<IOperation>& operation);
// The agent's clone with the modifications, or without agent a new "MESSAGEAGENT" from them.
RefPtr<IAgent> MakeMessageAgent(const RefPtr<IAgent>& agent, std::string_view text);
// The item's name with the names of its owners in front, each followed by ".", walking up
// until the stop owner (not included) or an owner that is not a window part (included).
// An agent of a trigger of the extender gives "Trigger.Agent".
std::string GetContextFullName(const RefPtr<IItem>& item, const IItem* stopOwner);

class TEAAction : public TAbstractItem, public virtual IAction {
 public:
  TEAAction();
  ~TEAAction() override;

  // IAction
  // Only while attached and not switched off.
  bool IsEnabled() override { return attached_ && !disabled_; }
  void SetEnabled(bool enabled) override;
  bool ExecuteOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;
  // True without a next operation.
  bool ExecuteNextOperation(const RefPtr<IAgent>& context) override;
  void UpdateOperationInfo(const RefPtr<IOperation>&, const RefPtr<IAgent>&) override {}
  RefPtr<IOperations> GetOperations() override { return operations_; }
  RefPtr<IOperation> GetCurrentOperation() override { return currentOperation_; }
  RefPtr<IOperation> GetNextOperation() override { return nextOperation_; }
  RefPtr<IOperation> GetNextVisibleOperation(const RefPtr<IAgent>&) override {
    return GetNextOperation();
  }
  std::string GetLastAppliedOperationName() override { return lastAppliedOperationName_; }
  RefPtr<IPublisher> GetPublisher() override { return publisher_; }
  bool ApplyHoverEffect(std::string_view operationName, const RefPtr<IAgent>& context) override;
  // Re-applies what was executed last; false without a preview or a current operation.
  bool RemoveHoverEffect(const RefPtr<IAgent>& context) override;
  std::string GetHoverOperationName() override { return hoverOperationName_; }
  bool HasMenuOfKind(TMenuKind, const RefPtr<IAgent>&) override { return false; }
  std::string GetMenuStructure(TMenuKind, const RefPtr<IAgent>&) override { return {}; }
  // Names the menu in the next log line and answers false; descendants run their commands
  // after calling it.
  bool ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context,
                          TMenuKind kind) override;
  bool HasExtendedUI(TUIContext, const RefPtr<IAgent>& context) override {
    return HasMenuOfKind(TMenuKind::mkCaptionButton, context);
  }
  void ShowExtendedUI(TUIContext uiContext, const RefPtr<IAgent>& context) override;
  void CloseExtendedUI() override;

  // The life cycle (item_interfaces.h).
  void Init(const RefPtr<IItem>& owner) override;
  // Drops the observers, the last context and the owner.
  void Done() override;
  void Bind() override {}
  void Unbind() override {}
  RefPtr<IItem> GetOwner() const override { return owner_; }
  bool IsProperWindow(HWND) override { return true; }
  void AttachWindow() override { attached_ = true; }
  // Closes a context menu first.
  void DetachWindow() override;
  bool IsAttached() const override { return attached_; }

  // A localized text of the rule ("localized_params"), names compared ignoring case.
  std::string GetLocalizedParam(std::string_view name, std::string_view defaultValue) const;
  // The class name in the action's log lines.
  virtual std::string ClassName() const { return "TEAAction"; }
  TLoggingPolicy LoggingPolicy() const noexcept { return loggingPolicy_; }
  void SetLoggingPolicy(TLoggingPolicy policy) noexcept { loggingPolicy_ = policy; }

 protected:
  void Initialize() override;
  // "localized_params": hex text of packed (name, value) texts; also replaces the caption of
  // every operation that has a localized "<operation>_Caption".
  void InitParam(const std::string& name, const std::string& value) override;

  // Adds the operations (AddOperation) and may select a current one.
  virtual void AddOperations() = 0;
  void AddOperation(const RefPtr<IOperation>& operation);
  // Does the work of an operation; the base does nothing and succeeds.
  virtual bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context);
  // Makes the operation current and the one after it (cyclically) next; both nil for a name
  // the action lacks.
  virtual void SelectOperation(std::string_view operationName, const RefPtr<IAgent>& context);
  // Sets the current and the next operation by name (nil for a name the action lacks), for an
  // action whose next operation is not the one after its current.
  void SetCurrentAndNextOperation(std::string_view current, std::string_view next);
  // Keeps the window rectangle (screen coordinates).
  virtual void StoreWindowPos();
  // Applies the kept rectangle (what the flags ask) and forgets it; answers whether one was
  // kept.
  virtual bool RestoreWindowPos(bool restorePosition, bool restoreSize);
  // Shows the caption-button menu description as a popup menu owned by the window's service
  // window (for a console window, through the console host); a chosen item runs
  // ExecuteMenuCommand for the context agent. Errors are swallowed.
  virtual void ShowContextMenu(TUIContext uiContext, const RefPtr<IAgent>& context);
  virtual void CloseContextMenu();
  // A context-menu item was chosen.
  void MenuItemClick(TComponent& item);

  // Tells every observer that the action changed.
  void NotifyObservers();
  void LogOperation(std::string_view operationName, const RefPtr<IAgent>& context);
  // Names the context of the next log line, which consumes it as it does a menu's name.
  void SetLogContextName(std::string name) { contextFullName_ = std::move(name); }
  // The context name the next log line will take.
  const std::string& LogContextName() const noexcept { return contextFullName_; }

  RefPtr<IWindowPartOwner> Owner() const { return owner_; }
  RefPtr<IWindowHandler> WindowHandler() const;
  // The extended window; nullptr without services.
  HWND Window() const;
  bool HaveStoredPos() const noexcept { return haveStoredPos_; }
  const RECT& StoredWinPos() const noexcept { return storedWinPos_; }

 private:
  TTwoArrayOfAnsiString localizedParams_;
  RefPtr<TOperations> operations_;
  RefPtr<IOperation> currentOperation_;
  RefPtr<IOperation> nextOperation_;
  RefPtr<IWindowPartOwner> owner_;
  RefPtr<TPublisher> publisher_;
  bool disabled_ = false;
  bool attached_ = false;
  bool hoverInEffect_ = false;
  std::string hoverOperationName_;
  bool haveStoredPos_ = false;
  RECT storedWinPos_{};
  std::string lastAppliedOperationName_;
  RefPtr<IAgent> lastAppliedContext_;
  std::string contextFullName_;
  TLoggingPolicy loggingPolicy_ = TLoggingPolicy::lpSuccessfulOnly;
  RefPtr<IAgent> extendedUIContext_;
  ComponentPtr<TPopupMenu> popupMenu_;
};

// An action that also sees the window's messages while attached. The service command
// ActionRunsOperation (23) whose lParam is this action's class identity makes it notify its
// observers.
class TMessageHandlerAction : public TEAAction, public IMessageHandler {
 public:
  void AttachWindow() override;
  void DetachWindow() override;
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage&, bool) override {}

  // The value that names this action's class in the service command: unique per class within
  // the process.
  LPARAM ClassIdentity() const noexcept;
};

}  // namespace cadrelle::hook

#pragma once
// The kinds of items that the typed collections hold: operations, actions, triggers and
// agents, and the window services an extender offers its parts. Each is named here with its
// identity so that collections, owners and the registry can be written against it.
//
// Texts are ANSI in both builds, like the rule texts they come from; parameter values of
// agents are typed values (foundation/value/value.h).
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/value/value.h"
#include "hookengine/framework/item_interfaces.h"
#include "hookengine/framework/message_handler.h"

namespace cadrelle {
class TTimer;
}

namespace cadrelle::hook {

class IAgent;
class IAgents;
class IOperations;
class IPublisher;

// Which menu an action describes: the window menu, its options submenu, or the context menu
// of a caption button. The value travels as the tag of the menu items.
enum class TMenuKind : int { mkNormal = 0, mkOptions = 1, mkCaptionButton = 2 };
// Where an action's extended UI (its context menu) is asked for.
enum class TUIContext : int { ucCaptionButton = 0, ucHotkey = 1 };
// What an agent does with its action.
enum class TActionKind : int { ak_NextOperation = 0, ak_ConcreteOperation = 1, ak_ShowUI = 2 };

// Told of every change of an extender property (IWindowHandler::SetProp).
class IPropChangeSubscriber : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{9DA873E4-38E4-469A-AC9A-2710BBBCA61F}";
  virtual void OnPropChanged(std::string_view name, std::uintptr_t value) = 0;
};

// A center command addressed to the window, by receiver name (IWindowHandler::Subscribe).
class IServerMessageReceiver : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{80D81052-E435-4E73-9B19-3D43D0A4C540}";
  virtual void OnServerMessage(std::int32_t commandCode, const std::string& commandData) = 0;
};

// An optional part of an extender made from its "toolbox" parameter; no kind of this library
// provides it.
class IToolbox : public virtual ISlave {
 public:
  static constexpr std::string_view kIID = "{F10A2999-932E-4C2A-B837-03F30796DFB2}";
};

// The window services an extender offers its parts. Declared here because the owner contract
// names it; the window extender (extension/extender/window_extender.h) implements it.
class IWindowHandler : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{EFDE4CFC-4347-4DAF-A12E-8A86B0F3977A}";
  // The extended window (nullptr while not attached) and its normalized class name.
  virtual HWND GetWnd() = 0;
  virtual std::wstring GetWndClassName() = 0;
  // Appends to the handler chain (null ignored; twice runs twice) / removes the last
  // registration.
  virtual void AttachMessageHandler(const RefPtr<IMessageHandler>& handler) = 0;
  virtual void DetachMessageHandler(const IMessageHandler* handler) = 0;
  // Passes the message to the window procedure that was in place before the extender; nothing
  // while the window is not attached or not subclassed.
  virtual void CallOriginalWndProc(TMessage& message) = 0;
  // A new timer on the service window, owned by the handler; it ends when the handler
  // detaches from its window at the latest. nullptr while no service window exists.
  virtual TTimer* CreateNewTimer() = 0;
  // Extender properties: pointer-sized values by name (ASCII case ignored), not window
  // properties. SetProp tells every subscriber, also when the value did not change;
  // RemoveProp tells nobody.
  virtual void SetProp(std::string_view name, std::uintptr_t value) = 0;
  virtual std::uintptr_t GetProp(std::string_view name, std::uintptr_t defaultValue) = 0;
  virtual void RemoveProp(std::string_view name) = 0;
  virtual void PropChangeSubscribe(const RefPtr<IPropChangeSubscriber>& subscriber) = 0;
  // Removes the last subscription of the subscriber.
  virtual void PropChangeUnsubscribe(const IPropChangeSubscriber* subscriber) = 0;
  // Before an action first changes the window's transparency / after it gave it up.
  virtual void InitializeTransparency() = 0;
  virtual void FinalizeTransparency() = 0;
  // Receivers of center commands by name: a second receiver under a taken name is refused.
  virtual void Subscribe(std::wstring_view receiverName, const RefPtr<IServerMessageReceiver>& receiver) = 0;
  virtual void Unsubscribe(std::wstring_view receiverName) = 0;
  // Every subscription of the receiver.
  virtual void Unsubscribe(const IServerMessageReceiver* receiver) = 0;
  // Window kinds, decided when the window was attached (IsConsole asks the console's observer).
  virtual bool IsConsole() = 0;
  virtual bool IsMDI() = 0;
  virtual bool IsMetroFrame() = 0;
  virtual bool IsApplicationFrameWindow() = 0;
  virtual bool IsTabbedContainerWindow() = 0;
  virtual bool IsGoogleChromeWindow() = 0;
  // Messages of a child window of the extended window, for a part (the child is subclassed
  // on first use) / the last registration of the handler (null: all of them).
  virtual void SubclassChildWindow(HWND child, const RefPtr<IChildMessageHandler>& handler) = 0;
  virtual void UnsubclassChildWindow(HWND child, const IChildMessageHandler* handler) = 0;
  // A decoded rule parameter of the window ("window_rule_name", ...), or the default.
  virtual std::string GetParamDefault(std::string_view name, std::string_view defaultValue) = 0;
  // The message-only window that receives the commands of menus shown for the window.
  virtual HWND GetServiceWnd() = 0;
  // The child window that draws a menu bar over the caption, kept subclassed for the
  // subscribed handlers; nullptr when there is none.
  virtual void Office2007SubclassingSubscribe(const RefPtr<IOffice2007MenuBarMessageHandler>& handler) = 0;
  virtual void Office2007SubclassingUnsubscribe(const IOffice2007MenuBarMessageHandler* handler) = 0;
  virtual HWND GetOffice2007MenuBarWnd() = 0;
  virtual void RegisterSpecialAgent(const RefPtr<IAgent>& agent, std::uintptr_t id) = 0;
  // Removes the last registration of the agent.
  virtual void UnregisterSpecialAgent(const IAgent* agent) = 0;
  virtual RefPtr<IAgent> GetSpecialAgent(std::uintptr_t id) = 0;
  // The tooltip beside the cursor while the window moves or sizes: line 0 or 1.
  virtual void ShowSizeMoveTooltip(int index, std::wstring_view caption) = 0;
  virtual void HideSizeMoveTooltip(int index) = 0;
  virtual HWND GetSizeMoveTooltipWindow() = 0;
  // A copy of the center's icon of that name for the rule (the caller destroys it); nullptr
  // when the rule names none.
  virtual HICON GetSpecialIcon(std::string_view name) = 0;
  virtual RefPtr<IToolbox> GetToolbox() = 0;
  // The extender's subclassing forwards straight to the class procedure; the thread hooks
  // then release and offer the window again.
  virtual void ResetHook() = 0;
  // The rule's key below HKEY_CURRENT_USER: the product key, "WindowRules" and the rule name
  // with every "\" made "_".
  virtual std::wstring GetRegistryParamsPath() = 0;
  virtual bool InSizeMoveLoop() = 0;
  // DPI of the window and of its frame, kept until the window's DPI changes.
  virtual int GetWindowDPI() = 0;
  virtual int GetWindowNonClientDPI() = 0;
  // Every later WM_DPICHANGED of the window is given this rectangle until the reset.
  virtual void SetTargetRectForDPIChange(const RECT& rect) = 0;
  virtual void ResetTargetRectForDPIChange() = 0;
};

// One named thing an action can do: caption, button images, hot key, and the agent that ran
// it last.
class IOperation : public virtual IItem {
 public:
  static constexpr std::string_view kIID = "{3361CD7C-1DA2-442E-A9DC-C11CC3779013}";
  virtual std::string GetCaption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual std::string GetImage() const = 0;
  // Sets the image and its small form (the name followed by "_SMALL").
  virtual void SetImage(std::string_view image) = 0;
  virtual std::string GetDownImage() const = 0;
  virtual void SetDownImage(std::string_view image) = 0;
  virtual std::string GetImageSmall() const = 0;
  virtual std::string GetDownImageSmall() const = 0;
  virtual RefPtr<IAgent> GetLastContext() const = 0;
  virtual void SetLastContext(const RefPtr<IAgent>& context) = 0;
  // The hot key shown beside the operation (support/keys/hotkeys.h); 0 for none.
  virtual std::uint32_t GetHotKeyInfo() const = 0;
  virtual void SetHotKeyInfo(std::uint32_t hotKey) = 0;
};

// What a window rule can do to its window (hookengine/framework/action.h).
class IAction : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{207E06FD-F347-4FB0-A206-5E90E8E774F3}";
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool ExecuteOperation(std::string_view operationName, const RefPtr<IAgent>& context) = 0;
  virtual bool ExecuteNextOperation(const RefPtr<IAgent>& context) = 0;
  virtual void UpdateOperationInfo(const RefPtr<IOperation>& operation,
                                   const RefPtr<IAgent>& context) = 0;
  virtual RefPtr<IOperations> GetOperations() = 0;
  virtual RefPtr<IOperation> GetCurrentOperation() = 0;
  virtual RefPtr<IOperation> GetNextOperation() = 0;
  virtual RefPtr<IOperation> GetNextVisibleOperation(const RefPtr<IAgent>& context) = 0;
  virtual std::string GetLastAppliedOperationName() = 0;
  virtual RefPtr<IPublisher> GetPublisher() = 0;
  virtual bool ApplyHoverEffect(std::string_view operationName, const RefPtr<IAgent>& context) = 0;
  virtual bool RemoveHoverEffect(const RefPtr<IAgent>& context) = 0;
  virtual std::string GetHoverOperationName() = 0;
  virtual bool HasMenuOfKind(TMenuKind kind, const RefPtr<IAgent>& context) = 0;
  // A menu description (hookengine/framework/menu_text.h); empty for none.
  virtual std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) = 0;
  virtual bool ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context,
                                  TMenuKind kind) = 0;
  virtual bool HasExtendedUI(TUIContext uiContext, const RefPtr<IAgent>& context) = 0;
  virtual void ShowExtendedUI(TUIContext uiContext, const RefPtr<IAgent>& context) = 0;
  virtual void CloseExtendedUI() = 0;
};

// The event side of a rule (hookengine/framework/trigger.h).
class ITrigger : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{630F0AF0-4F09-46FC-9CEC-EE6AA6272444}";
  virtual void ExecuteActions() = 0;
  virtual RefPtr<IAgents> GetAgents() = 0;
  virtual void SetAgents(const RefPtr<IAgents>& agents) = 0;
  // The type name its "agent" parameters create when they carry no "type" pair; combined
  // agents create their sub-agents with it too.
  virtual std::string GetDefaultAgentType() = 0;
};

// The link between a trigger and an action (hookengine/framework/agent.h). The same object
// is the context of an action's operations.
class IAgent : public virtual IWindowPart {
 public:
  static constexpr std::string_view kIID = "{60C04E36-35FD-45B9-BE90-42B428A822DF}";
  virtual void Execute() = 0;
  virtual std::string GetActionName() = 0;
  virtual TActionKind GetActionKind() = 0;
  virtual std::string GetOperationName() = 0;
  virtual Value GetParamValue(std::string_view name, const Value& defaultValue) = 0;
  virtual void SetParamValue(std::string_view name, const Value& value) = 0;
  // Milliseconds; -1 never runs.
  virtual int GetLagInterval() = 0;
  virtual int GetCurrentLagInterval() = 0;
  virtual void SetCurrentLagInterval(int interval) = 0;
  virtual std::string GetParamString() = 0;
  // A new, unowned agent of the same type from the stored parameters with the modifications
  // parsed after them; null when the type cannot be made.
  virtual RefPtr<IAgent> CloneModified(std::string_view modifications) = 0;
  virtual RefPtr<IAgents> GetSubagents() = 0;
};

}  // namespace cadrelle::hook

#pragma once
// Test kinds of actions, triggers and agents made from rule text, and a small stand-in for
// the window extender: it owns the parts, drives their life cycle, and offers the window
// services they use on a real window (a hidden top-level window and a message-only service
// window whose timers are real Win32 timers).
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hookengine/framework/action.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/operation.h"
#include "hookengine/framework/trigger.h"
#include "support/timers/window_timers.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook::test {

// What the test parts report: their steps in order, and each part or operation freed.
struct PartJournal {
  std::vector<std::string> calls;
  std::map<std::string, int> freed;
  void Clear() {
    calls.clear();
    freed.clear();
  }
};
// The journal in force while a test runs (null otherwise).
PartJournal* Journal();
void SetJournal(PartJournal* journal);
void Note(const std::string& text);

// Registers TESTACTION, TESTHANDLERACTION, TESTTRIGGER, TESTAGENT, TESTOTHERAGENT and
// TESTEXTENDER (once); also the framework's own types and the library's messages.
void RegisterTestParts();

// Operations A, B and C. Parameters: "fail" (an operation whose work fails), "policy"
// ("anyway", "skip"), "menu" (a menu description for the caption-button menu), "popup". Notes
// "apply <action>.<operation>" and, on a menu command, "command <action>.<name>".
class TestAction : public TEAAction {
 public:
  ~TestAction() override;
  std::string ClassName() const override { return "TTestAction"; }
  bool HasMenuOfKind(TMenuKind kind, const RefPtr<IAgent>&) override {
    return kind == TMenuKind::mkCaptionButton && !menu_.empty();
  }
  std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) override {
    return HasMenuOfKind(kind, context) ? menu_ : std::string();
  }
  bool ExecuteMenuCommand(std::string_view name, const RefPtr<IAgent>& context, TMenuKind kind) override;
  // The protected steps, for the tests.
  void StorePos() { StoreWindowPos(); }
  // Notes "menu <action>"; shows the real menu only with "popup=1".
  void ShowContextMenu(TUIContext uiContext, const RefPtr<IAgent>& context) override;
  bool RestorePos(bool position, bool size) { return RestoreWindowPos(position, size); }

 protected:
  void AddOperations() override;
  bool ApplyOperation(std::string_view name, const RefPtr<IAgent>& context) override;
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  std::string fail_;
  std::string menu_;
  bool popup_ = false;
};

// The same operations, and the window's messages.
class TestHandlerAction : public TMessageHandlerAction {
 public:
  ~TestHandlerAction() override;
  std::string ClassName() const override { return "TTestHandlerAction"; }

 protected:
  void AddOperations() override;
};

// Notes "run <name>" when executed and "update <name>" when its action changes.
class TestAgent : public TEAAgent {
 public:
  ~TestAgent() override;
  std::string GetTypeName() const override { return "TESTAGENT"; }
  void Execute() override;
  void OnUpdate(IPublisher* publisher) override;
};

// A second agent type, for "type" pairs.
class TestOtherAgent : public TestAgent {
 public:
  std::string GetTypeName() const override { return "TESTOTHERAGENT"; }
};

// Default agent type TESTAGENT; CanExecute as the test sets it; "refuse=1" makes it unfit
// for every window.
class TestTrigger : public TEATrigger {
 public:
  ~TestTrigger() override;
  bool CanExecute() override { return canExecute; }
  bool IsProperWindow(HWND) override { return !refuse_; }
  bool canExecute = true;

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  bool refuse_ = false;
};

// The window services the test parts do not use, answering nothing.
class NeutralWindowServices : public IWindowHandler {
 public:
  void CallOriginalWndProc(TMessage&) override {}
  void SetProp(std::string_view, std::uintptr_t) override {}
  std::uintptr_t GetProp(std::string_view, std::uintptr_t defaultValue) override { return defaultValue; }
  void RemoveProp(std::string_view) override {}
  void PropChangeSubscribe(const RefPtr<IPropChangeSubscriber>&) override {}
  void PropChangeUnsubscribe(const IPropChangeSubscriber*) override {}
  void InitializeTransparency() override {}
  void FinalizeTransparency() override {}
  void Subscribe(std::wstring_view, const RefPtr<IServerMessageReceiver>&) override {}
  void Unsubscribe(std::wstring_view) override {}
  void Unsubscribe(const IServerMessageReceiver*) override {}
  bool IsMDI() override { return false; }
  bool IsApplicationFrameWindow() override { return false; }
  bool IsTabbedContainerWindow() override { return false; }
  bool IsGoogleChromeWindow() override { return false; }
  void SubclassChildWindow(HWND, const RefPtr<IChildMessageHandler>&) override {}
  void UnsubclassChildWindow(HWND, const IChildMessageHandler*) override {}
  void Office2007SubclassingSubscribe(const RefPtr<IOffice2007MenuBarMessageHandler>&) override {}
  void Office2007SubclassingUnsubscribe(const IOffice2007MenuBarMessageHandler*) override {}
  HWND GetOffice2007MenuBarWnd() override { return nullptr; }
  void ShowSizeMoveTooltip(int, std::wstring_view) override {}
  void HideSizeMoveTooltip(int) override {}
  HWND GetSizeMoveTooltipWindow() override { return nullptr; }
  HICON GetSpecialIcon(std::string_view) override { return nullptr; }
  RefPtr<IToolbox> GetToolbox() override { return nullptr; }
  void ResetHook() override {}
  std::wstring GetRegistryParamsPath() override { return {}; }
  bool InSizeMoveLoop() override { return false; }
  int GetWindowDPI() override { return 96; }
  int GetWindowNonClientDPI() override { return 96; }
  void SetTargetRectForDPIChange(const RECT&) override {}
  void ResetTargetRectForDPIChange() override {}
};

// The owner of actions and triggers from "action" and "trigger" parameters, with the window
// services on its own windows; other parameters are its rule parameters (GetParamDefault).
class TestExtender : public TAbstractItem, public IWindowPartOwner, public NeutralWindowServices {
 public:
  TestExtender();
  ~TestExtender() override;

  // Init, Bind, AttachWindow of the parts (actions, then triggers).
  void Build();
  // DetachWindow, Unbind, Done of the parts (triggers, then actions, each last to first),
  // then the windows go.
  void TearDown();

  RefPtr<IWindowHandler> GetWindowHandler() override { return RefPtr<IWindowHandler>(this); }
  RefPtr<IActions> GetActions() override { return actions_; }
  RefPtr<ITriggers> GetTriggers() override { return triggers_; }

  HWND GetWnd() override { return window_.get(); }
  std::wstring GetWndClassName() override;
  void AttachMessageHandler(const RefPtr<IMessageHandler>& handler) override;
  void DetachMessageHandler(const IMessageHandler* handler) override;
  TTimer* CreateNewTimer() override;
  bool IsConsole() override { return false; }
  bool IsMetroFrame() override { return false; }
  std::string GetParamDefault(std::string_view name, std::string_view defaultValue) override;
  HWND GetServiceWnd() override { return serviceWindow_.get(); }
  void RegisterSpecialAgent(const RefPtr<IAgent>& agent, std::uintptr_t id) override;
  void UnregisterSpecialAgent(const IAgent* agent) override;
  RefPtr<IAgent> GetSpecialAgent(std::uintptr_t id) override;

  template <class I>
  RefPtr<I> Action(const char* name) {
    return actions_->GetItems(ItemIndex(name)).template Query<I>();
  }
  template <class I>
  RefPtr<I> Trigger(const char* name) {
    return triggers_->GetItems(ItemIndex(name)).template Query<I>();
  }
  int HandlerCount() const { return static_cast<int>(handlers_.size()); }
  bool AnyTimerEnabled() const;
  // Sends a message through the handler chain as the extender's window procedure would.
  bool SendToHandlers(TMessage& message);

 protected:
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  static LRESULT CALLBACK ServiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  win::Window window_;
  win::Window serviceWindow_;
  TTimerCollection timers_;
  std::vector<TTimer*> timerList_;
  RefPtr<TEAActions> actions_;
  RefPtr<TEATriggers> triggers_;
  std::vector<RefPtr<IMessageHandler>> handlers_;
  std::vector<std::pair<std::uintptr_t, RefPtr<IAgent>>> specialAgents_;
  std::map<std::string, std::string> params_;
};

}  // namespace cadrelle::hook::test

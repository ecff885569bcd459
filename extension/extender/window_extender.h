#pragma once
// The window extender ("WINDOWEXTENDER"): one per window that a rule matches, in the window's
// own process. Made from the rule's parameter text, it owns the rule's actions and triggers,
// drives their life cycle (toolbox, actions, triggers), subclasses the window (or, for a few
// hosts and classes, serves it through the thread hooks without subclassing), shows every
// message to its handler chain before and after the window's own procedure, and offers the
// parts its window services (IWindowHandler).
//
// The rule dispatcher creates it, runs Init, Bind, AttachWindow and takes it down with
// DetachWindow, Unbind, Done, each sequence under the extender's exclusive access. Everything
// else runs on the window's thread. Every call of its window procedures holds a reference on
// the extender, so a release carried out inside a call never frees it under that call.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/part_kinds.h"
#include "hookengine/framework/window_extender.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/monitor/monitor_client.h"
#include "support/windows/window_method.h"
#include "support/timers/window_timers.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

class TWHook;
class TSizeMoveTooltip;

class TWindowExtender : public TAbstractItem,
                        public virtual IWindowExtender,
                        public IWindowPartOwner,
                        public IWindowHandler,
                        public IMessageHandler,
                        public IMMCenterSubscriber,
                        public IChildMessageHandler,
                        public messenger::ServerMessageRedirector {
 public:
  TWindowExtender();
  ~TWindowExtender() override;

  // ISlave
  void Init(const RefPtr<IItem>& owner) override;
  void Done() override;
  void Bind() override;
  void Unbind() override;
  RefPtr<IItem> GetOwner() const override { return owner_; }

  // IWindowExtender
  HWND GetWnd() override { return window_.load(); }
  void AttachWindow(HWND window) override;
  void DetachWindow() override;
  int WindowProcNestingCount() override { return windowProcNesting_.load(); }
  void RequestExclusiveAccess() override { exclusiveAccess_.Enter(); }
  void ReleaseExclusiveAccess() override { exclusiveAccess_.Leave(); }
  // The message hook re-checks the window's rule.
  void ReapplyRule() override;

  // IWindowPartOwner
  RefPtr<IWindowHandler> GetWindowHandler() override { return RefPtr<IWindowHandler>(this); }
  RefPtr<IActions> GetActions() override { return actions_; }
  RefPtr<ITriggers> GetTriggers() override { return triggers_; }

  // IMessageHandler: the extender's own handling, then every registered handler. Called by
  // its window procedure and, for a window served without subclassing, by the thread hooks.
  // The thread's last error stays 0 across them when it was 0 before.
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // IWindowHandler
  std::wstring GetWndClassName() override { return windowClassName_; }
  void AttachMessageHandler(const RefPtr<IMessageHandler>& handler) override;
  void DetachMessageHandler(const IMessageHandler* handler) override;
  void CallOriginalWndProc(TMessage& message) override;
  TTimer* CreateNewTimer() override;
  void SetProp(std::string_view name, std::uintptr_t value) override;
  std::uintptr_t GetProp(std::string_view name, std::uintptr_t defaultValue) override;
  void RemoveProp(std::string_view name) override;
  void PropChangeSubscribe(const RefPtr<IPropChangeSubscriber>& subscriber) override;
  void PropChangeUnsubscribe(const IPropChangeSubscriber* subscriber) override;
  void InitializeTransparency() override;
  void FinalizeTransparency() override;
  void Subscribe(std::wstring_view receiverName, const RefPtr<IServerMessageReceiver>& receiver) override;
  void Unsubscribe(std::wstring_view receiverName) override;
  void Unsubscribe(const IServerMessageReceiver* receiver) override;
  bool IsConsole() override;
  bool IsMDI() override { return isMdi_; }
  bool IsMetroFrame() override { return isMetroFrame_; }
  bool IsApplicationFrameWindow() override { return isApplicationFrameWindow_; }
  bool IsTabbedContainerWindow() override { return isTabbedContainerWindow_; }
  bool IsGoogleChromeWindow() override { return isGoogleChromeWindow_; }
  void SubclassChildWindow(HWND child, const RefPtr<IChildMessageHandler>& handler) override;
  void UnsubclassChildWindow(HWND child, const IChildMessageHandler* handler) override;
  std::string GetParamDefault(std::string_view name, std::string_view defaultValue) override;
  HWND GetServiceWnd() override { return serviceWindow_; }
  void Office2007SubclassingSubscribe(const RefPtr<IOffice2007MenuBarMessageHandler>& handler) override;
  void Office2007SubclassingUnsubscribe(const IOffice2007MenuBarMessageHandler* handler) override;
  HWND GetOffice2007MenuBarWnd() override { return menuBarWindow_; }
  void RegisterSpecialAgent(const RefPtr<IAgent>& agent, std::uintptr_t id) override;
  void UnregisterSpecialAgent(const IAgent* agent) override;
  RefPtr<IAgent> GetSpecialAgent(std::uintptr_t id) override;
  void ShowSizeMoveTooltip(int index, std::wstring_view caption) override;
  void HideSizeMoveTooltip(int index) override { ShowSizeMoveTooltip(index, {}); }
  HWND GetSizeMoveTooltipWindow() override;
  HICON GetSpecialIcon(std::string_view name) override;
  RefPtr<IToolbox> GetToolbox() override { return toolbox_; }
  void ResetHook() override;
  std::wstring GetRegistryParamsPath() override;
  bool InSizeMoveLoop() override { return inSizeMoveLoop_; }
  int GetWindowDPI() override;
  int GetWindowNonClientDPI() override;
  void SetTargetRectForDPIChange(const RECT& rect) override;
  void ResetTargetRectForDPIChange() override { targetRectForDpiChangeValid_ = false; }

  // IMMCenterSubscriber: displays (40) or work areas (41) changed, told to the window's
  // thread through ServiceMessage.
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override;
  // A center command addressed to the window goes to the receiver subscribed under its name.
  void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver, std::int32_t commandCode,
                           const std::string& commandData) override;

  // IChildMessageHandler: the extender's own handling of the children it subclassed for
  // itself (the caption menu bar, an application frame's input window).
  bool BeforeChildMessage(HWND child, TMessage& message) override;
  void AfterChildMessage(HWND child, TMessage& message, bool beforeHandled) override;

  // The window is served through the thread hooks (it carries the non-invasive mark).
  bool IsNoninvasive() const noexcept { return noninvasive_; }
  // The timer of the colour-scheme debounce, once made (nullptr before and after the window).
  const TTimer* ColorizationChangeTimer() const noexcept { return colorizationChangeTimer_; }
  // Children subclassed now, and the registrations of one.
  std::size_t SubclassedChildCount();
  std::size_t ChildHandlerCount(HWND child);
  // The input window of an application frame that the extender subclassed, or none.
  HWND AppFrameInputSinkWindow() const noexcept { return appFrameInputSinkWnd_; }
  // Menu-bar search attempts left (0 once it gave up) and whether a search is under way.
  int MenuBarSearchAttemptsLeft() const noexcept { return menuBarTimerHitsLeft_; }
  bool MenuBarSearching() const noexcept;

 protected:
  void Initialize() override;
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  // The subclass procedure of the window; ServiceMessage 10 is answered 42 here.
  void WndProc(HWND window, WindowMessage& message);
  // The procedure of the message-only service window: timer ticks and menu messages.
  void ServiceWndProc(HWND window, WindowMessage& message);
  // The extender's own part of BeforeMessage; true for a release request, which ends the
  // handling there.
  bool OwnBeforeMessage(TMessage& message);
  void OwnAfterMessage(TMessage& message);
  // ServiceMessage 3: carried out once no other call of the window procedure runs (or after
  // kMaxDetachTries re-posts), else posted to the window again.
  void OnReleaseRequest(const TMessage& message);
  void CloseByOwner(int unregKind);

  void LogWindowEvent(const wchar_t* event, const wchar_t* details);
  void ServeWindow(HWND window);
  void StartAliveCheck();
  void CheckExtenderTimerNotify(TTimer& timer);
  void OnColourSchemeChanged();

  // Children (child_windows.cpp). The procedure of every subclassed child.
  void ChildWndProc(HWND child, WindowMessage& message);
  struct ChildRecord;
  ChildRecord* FindChildRecord(HWND child);
  void SubclassAppFrameInputSink();
  void UnsubclassAppFrameInputSink();
  bool InputSinkBeforeMessage(HWND child, TMessage& message, bool& handled);
  // Caption menu bar (caption_menu_bar.cpp).
  void StartOffice2007MenuBarSearch();
  void RestartOffice2007MenuBarSearch();
  void Office2007TimerNotify();
  void Office2007RecheckTimerNotify();
  void UnsubclassOffice2007MenuBar();
  // Packaged applications' icons (immersive_icons.cpp).
  void UpdateImmersiveIcons();
  void RestoreImmersiveIcons();
  void DestroySizeMoveTooltip();

  RefPtr<TEAActions> actions_;
  RefPtr<TEATriggers> triggers_;
  class ChainRound;
  std::vector<RefPtr<IMessageHandler>> messageHandlers_;  // in registration order
  int chainRounds_ = 0;
  std::vector<RefPtr<IMessageHandler>> leftHandlers_;
  RefPtr<IWindowExtenderOwner> owner_;
  RefPtr<IToolbox> toolbox_;
  win::CriticalSection exclusiveAccess_;
  std::atomic<HWND> window_{nullptr};
  std::wstring windowClassName_;
  std::unique_ptr<TWHook> hook_;
  std::unique_ptr<TWHook> retiredHook_;
  bool noninvasive_ = false;
  std::atomic<int> windowProcNesting_{0};
  int detachTryCount_ = 0;
  TTimer* checkExtenderTimer_ = nullptr;
  int checkExtenderTryCount_ = 0;
  int rehookCount_ = 0;
  TTimerCollection timers_;
  std::vector<std::pair<std::string, std::uintptr_t>> properties_;
  std::vector<std::pair<std::string, std::string>> params_;
  std::vector<RefPtr<IPropChangeSubscriber>> propChangeSubscribers_;
  std::vector<std::pair<std::wstring, RefPtr<IServerMessageReceiver>>> serverMessageSubscribers_;
  std::vector<std::pair<std::uintptr_t, RefPtr<IAgent>>> specialAgents_;
  std::string specialIcons_;
  bool isMdi_ = false;
  bool isMetroFrame_ = false;
  bool isApplicationFrameWindow_ = false;
  bool isTabbedContainerWindow_ = false;
  bool isGoogleChromeWindow_ = false;
  HWND serviceWindow_ = nullptr;
  bool inSizeMoveLoop_ = false;
  int windowDpi_ = 0;
  int windowNonClientDpi_ = 0;
  TTimer* colorizationChangeTimer_ = nullptr;
  RECT targetRectForDpiChange_{};
  bool targetRectForDpiChangeValid_ = false;

  // Subclassed children, keyed by handle. The lock is held across each child message and is
  // re-entrant for the window's thread. A record removed while a child message runs keeps its
  // hook (unhooked) until the outermost child message ends: that message may be inside it.
  win::CriticalSection subclassedWindowsLock_;
  std::vector<std::pair<HWND, std::unique_ptr<ChildRecord>>> subclassedWindows_;
  std::vector<std::unique_ptr<TWHook>> retiredChildHooks_;
  int childNesting_ = 0;
  // The caption menu bar (guarded by the same lock).
  std::vector<RefPtr<IOffice2007MenuBarMessageHandler>> menuBarHandlers_;
  bool menuBarSubscriptionEnabled_ = false;
  HWND menuBarWindow_ = nullptr;
  TTimer* menuBarTimer_ = nullptr;
  int menuBarTimerHitsLeft_ = 0;
  TTimer* menuBarRecheckTimer_ = nullptr;
  DWORD menuBarFullRecheckTime_ = 0;
  // An application frame's input window and the last button press seen on it.
  HWND appFrameInputSinkWnd_ = nullptr;
  UINT inputSinkButtonDownMsg_ = 0;
  DWORD inputSinkButtonDownTime_ = 0;
  std::unique_ptr<TSizeMoveTooltip> sizeMoveTooltip_;
  // Packaged applications' icons: those the extender made, and the program's own, given back
  // at detach.
  bool immersiveIconsInitialized_ = false;
  struct ImmersiveIconState;
  std::unique_ptr<ImmersiveIconState> immersiveIcons_;
};

}  // namespace cadrelle::hook

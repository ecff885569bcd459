#pragma once
// The rule dispatcher ("RuleDispatcher"), the plug-in of every hooked process's application
// that holds the process's view of the published rules. It registers the windows the thread
// hooks offer, matches each against the rules, tells the center which rule matched (rule
// events 1 and 15 to the center's default receiver), keeps the matched rule's text for the
// window until the window is visible, then creates its window extender; it re-matches windows
// whose caption changes (three times at most) and windows whose rule changed with a new
// publication, and answers the center's commands:
//   2   the rules were republished: re-check every window of the process
//   3   the registration with the center ended: inactive, every extender released
//   4   an option changed (data: its name): "EventLogEnabled", "BrisolaEnabled"
//   33  registered with the center: active again, every window re-checked
//   44  the library drops its work: only pass-through hooks are left
//
// Locks, when they nest: the extenders lock, then the window registry's, then the waiting
// rules'; the mapping lock is held only to copy or swap a reference. An extender's exclusive
// access is taken after the extenders lock is left.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/dispatcher/window_extenders.h"
#include "hookengine/dispatcher/window_registry.h"
#include "hookengine/framework/plugin.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

class TThreadLocalHookList;

inline constexpr char kRuleDispatcherName[] = "RuleDispatcher";

// Commands of the center to the dispatcher (besides the application's notices).
inline constexpr std::int32_t kCommandRulesRepublished = 2;
inline constexpr std::int32_t kCommandOptionChanged = 4;
// Rule events to the center.
inline constexpr std::int32_t kRuleEventRegistered = 1;
inline constexpr std::int32_t kRuleEventCaptionChanged = 15;

class TRuleDispatcher : public TAbstractPlugin,
                        public messenger::ServerMessageRedirector,
                        public virtual IWindowExtenderOwner,
                        public virtual IProcessHook {
 public:
  TRuleDispatcher() = default;
  ~TRuleDispatcher() override;

  // TAbstractPlugin
  void Init(const RefPtr<IItem>& owner) override;
  void Done() override;
  void OnMessageFromServer(std::int32_t commandCode, const std::string& commandData) override;
  // A center command addressed to one window goes to that window's extender.
  void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver, std::int32_t commandCode,
                           const std::string& commandData) override;

  // IWindowExtenderOwner
  void OnClose(const RefPtr<IWindowExtender>& extender, int unregKind) override;

  // IProcessHook
  bool IsActive() override { return active_.load(); }
  void RegisterWindow(HWND window, TExtensionReason reason) override;
  void UnregisterWindow(HWND window, int unregKind) override;
  void CheckVisibleWindow(HWND window, bool ignoreVisibility) override;
  bool HasWindowExtender(HWND window) override;
  RefPtr<IWindowExtender> GetWindowExtender(HWND window) override;
  void OnCaptionChanged(HWND window) override;
  bool WindowIsUnbinding(HWND window) override { return registry_.IsUnbinding(window); }
  bool HasWindowParams(HWND window) override { return waiting_.Has(window); }
  THandles GetExtendedWindowsList() override;
  void RecheckWindowRule(HWND window, bool force) override;
  bool IsWindowSettled(HWND window) override;

  // The rule a window would get now, without registering it; the rule info's texts are valid
  // while the result lives.
  struct WindowRule {
    RefPtr<TMappingWrapper> rules;
    std::string text;
    TRuleInfo info;
  };
  WindowRule GetWindowRuleInfo(HWND window);
  // The same, with the window's facts as they were matched.
  WindowRule GetWindowRuleInfo(HWND window, TWindowInfo& info);
  // The skin descriptor of the current rules (the window is not used).
  std::string GetWindowRuleSkin(HWND window);
  // The center's logical DPI from the service mapping (0 before it was read).
  int CenterDpi() const { return centerDpi_.load(); }
  std::size_t RegisteredWindowCount() const { return registry_.Count(); }

 protected:
  void Initialize() override;

 private:
  RefPtr<TMappingWrapper> Rules();
  RefPtr<TMappingWrapper> ServiceMapping();
  void OpenServiceMapping();
  void ReadServiceMapping();
  void OpenRulesMapping();
  void CloseServiceMapping();
  void FillWindowInfo(HWND window, TWindowInfo& info);
  void ApplyRule(std::int32_t code, const TWindowInfo& window, const std::string& text, const TRuleInfo& ruleInfo,
                 const std::string& data);
  void SendRuleEvent(std::int32_t code, const std::string& data);
  std::string GetWindowParams(HWND window);
  void CreateExtender(HWND window, const std::string& text);
  // Removes the extender from the collection and, under its exclusive access, detaches,
  // unbinds and ends it (also when one of the steps fails).
  void TakeDown(const RefPtr<IWindowExtender>& extender, bool detach);
  // The release and offer of a window whose rule changed, on the window's thread: false when
  // it cannot be done here (the plain release and offer follow).
  bool ReplaceWindowRule(const RefPtr<IWindowExtender>& extender, HWND window);
  void RemoveDeadExtenders();
  void PurgeCaptionLists();
  void RecheckAllWindows();
  // Active with the current rules: the hooks reach the dispatcher, threads get their hooks.
  void Activate();
  void Deactivate();
  // Under the extenders lock.
  void PublishExtenderCount();
  // A pool for the caption buttons when the process has none (at start, or after the library
  // dropped its work and a center came back).
  void EnsureIconPool();
  // The icon pool is no longer the process's.
  void ReleaseIconPool();
  // The skin text of the rules goes to the pool through the first extender whose caption-button
  // trigger ("CaptionButtons") accepts its window (attachedOnly: is attached to it), once per
  // publication: HandSkinToPool before an extender attaches, UpdateSkin after a republication.
  void HandSkinToPool(const RefPtr<IWindowExtender>& extender, HWND window, bool attachedOnly);
  void UpdateSkin();

  win::CriticalSection extendersLock_;
  TWindowExtenders extenders_;
  WindowRegistry registry_;
  WaitingRules waiting_;
  win::CriticalSection mappingLock_;
  RefPtr<TMappingWrapper> serviceMapping_;
  RefPtr<TMappingWrapper> rules_;
  std::atomic<std::uint32_t> rulesId_{0};
  std::atomic<bool> active_{false};
  // Registered with the center (commands 33 to 3 or 44), with or without rules.
  std::atomic<bool> registered_{false};
  std::atomic<int> centerDpi_{0};
  std::shared_ptr<TThreadLocalHookList> hookList_;
  // The executable of this process as the rules see it, read once.
  std::string ownFileName_;
  std::atomic<unsigned> registrations_{0};
  // The caption buttons' icon sets (none in a build without the window extension).
  RefPtr<IIconPoolControl> iconPool_;
  std::atomic<bool> needUpdateSkin_{true};
  // What a re-check on the window's own thread read of the window, for the release and offer
  // that it sends to that window and that run within the send (OnClose, ReplaceWindowRule,
  // RegisterWindow): a match reads the caption by two messages through the thread's hooks,
  // and the offer would read it twice more. Only the thread that filled it takes it.
  struct RecheckedWindow {
    DWORD thread = 0;
    HWND window = nullptr;
    TWindowInfo info;
  };
  win::CriticalSection recheckedLock_;
  RecheckedWindow rechecked_;
};

}  // namespace cadrelle::hook

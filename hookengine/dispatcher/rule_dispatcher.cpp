#include "hookengine/dispatcher/rule_dispatcher.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "hookengine/app/embedded_application.h"
#include "hookengine/detection/console_window.h"
#include "hookengine/detection/noninvasive_mark.h"
#include "hookengine/detection/offer_window.h"
#include "hookengine/detection/top_level_window.h"
#include "hookengine/detection/window_tests.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/dispatcher/rule_properties.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/framework/criteria.h"
#include "hookengine/framework/item_collections.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/part_kinds.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/messenger/event_log_client.h"
#include "hookengine/rules/program_folder.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/os/console_support.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"
#include "support/os/product_names.h"
#include "support/regex/pcre_library.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/own_caption_read.h"
#include "support/windows/process_windows.h"
#include "support/windows/window_class.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

using Lock = win::CriticalSectionLock;

constexpr UINT kCaptionTimeoutMs = 100;
constexpr char kDefaultRuleName[] = "DefaultWindowRule";
// A console window that gets a rule redraws its frame without waiting for its thread.
constexpr UINT kConsoleFrameRefresh = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                                      SWP_NOOWNERZORDER | SWP_DEFERERASE | SWP_ASYNCWINDOWPOS;
// Every so many new registrations the windows that are gone are forgotten (in light
// detection mode no hook sees a window's end).
constexpr unsigned kPurgeInterval = 64;

// The host's long path was looked up once at load: asking the file system again (each part of
// the path a directory search under Wine) cost every program's start half a millisecond.
std::string OwnExecutableName() {
  std::string path = WideToAnsi(GetHostExeLongPath());
  if (!path.empty() && path.find('\\') == std::string::npos) path.insert(0, 1, '\\');
  return path;
}

std::string RuleName(const TRuleInfo& info) { return info.Name ? std::string(*info.Name) : std::string(); }

template <class F>
void Guarded(F step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

TRuleDispatcher::~TRuleDispatcher() {
  try {
    for (HWND window : registry_.Windows()) RemoveRuleProperties(window);
    if (hookList_) {
      if (CurrentThreadHookList() == hookList_) UnpublishThreadHookList();
      hookList_->Clear();
      hookList_.reset();
    }
  } catch (...) {
  }
}

void TRuleDispatcher::Initialize() {
  TAbstractPlugin::Initialize();
  // The list is published once there are rules: until then no thread has work for hooks.
  hookList_ = std::make_shared<TThreadLocalHookList>();
  SetThreadDetachProcedure(&UnhookCurrentThread);
  ownFileName_ = OwnExecutableName();
  iconPool_ = CreateIconPool();
}

void TRuleDispatcher::EnsureIconPool() {
  if (iconPool_) return;
  iconPool_ = CreateIconPool();
  // The new pool has no skin yet, whatever the last one was given.
  needUpdateSkin_ = true;
}

void TRuleDispatcher::ReleaseIconPool() {
  RefPtr<IIconPoolControl> pool = std::move(iconPool_);
  if (!pool) return;
  WithdrawIconPool(pool.get());
}

// ---- the center's mappings ---------------------------------------------------------------

RefPtr<TMappingWrapper> TRuleDispatcher::Rules() {
  Lock lock(mappingLock_);
  return rules_;
}

RefPtr<TMappingWrapper> TRuleDispatcher::ServiceMapping() {
  Lock lock(mappingLock_);
  return serviceMapping_;
}

void TRuleDispatcher::OpenServiceMapping() {
  RefPtr<TMappingWrapper> mapping = MakeRef<TMappingWrapper>(kServiceMappingName, service_mapping::kSize);
  {
    Lock lock(mappingLock_);
    serviceMapping_.swap(mapping);
  }
  if (ServiceMapping()->Valid()) ReadServiceMapping();
}

void TRuleDispatcher::ReadServiceMapping() {
  const RefPtr<TMappingWrapper> mapping = ServiceMapping();
  if (!mapping || !mapping->Valid()) return;
  const std::optional<ServiceMappingValues> values = ParseServiceMapping(mapping->GetPointer(), mapping->Size());
  if (!values) return;
  // The regular-expression library is loaded only from the running center's own folder.
  AdoptPublishedProgramFolder(values->programFolder);
  messenger::SetEventLogEnabled(values->eventLogEnabled);
  centerDpi_ = values->centerDpi;
}

void TRuleDispatcher::OpenRulesMapping() {
  const RefPtr<TMappingWrapper> service = ServiceMapping();
  if (!service || !service->Valid()) return;
  const std::optional<ServiceMappingValues> values = ParseServiceMapping(service->GetPointer(), service->Size());
  if (!values || values->rulesId == 0) return;
  RefPtr<TMappingWrapper> rules = MakeRef<TMappingWrapper>(values->rulesId);
  if (!rules->Valid()) return;
  {
    Lock lock(mappingLock_);
    rules_.swap(rules);
    rulesId_ = values->rulesId;
  }
  needUpdateSkin_ = true;
}

void TRuleDispatcher::CloseServiceMapping() {
  RefPtr<TMappingWrapper> gone;
  Lock lock(mappingLock_);
  gone.swap(serviceMapping_);
}

// ---- life cycle and commands --------------------------------------------------------------

void TRuleDispatcher::Init(const RefPtr<IItem>& owner) {
  TAbstractPlugin::Init(owner);
  OpenServiceMapping();
  if (ServiceMapping()->Valid()) OpenRulesMapping();
  const RefPtr<TMappingWrapper> rules = Rules();
  if (rules && rules->Valid()) Activate();
}

void TRuleDispatcher::Activate() {
  PublishProcessHook(RefPtr<IProcessHook>(this));
  if (hookList_ && CurrentThreadHookList() != hookList_) PublishThreadHookList(hookList_);
  active_ = true;
}

void TRuleDispatcher::Done() {
  active_ = false;
  std::vector<std::pair<HWND, RefPtr<IWindowExtender>>> extenders;
  {
    Lock lock(extendersLock_);
    extenders = extenders_.TakeAll();
    PublishExtenderCount();
  }
  for (std::size_t i = extenders.size(); i-- > 0;) {
    IWindowExtender& extender = *extenders[i].second;
    ExclusiveAccess access(extender);
    Guarded([&] { extender.Unbind(); });
    Guarded([&] { extender.Done(); });
  }
  extenders.clear();
  WithdrawProcessHook();
  {
    RefPtr<TMappingWrapper> gone;
    Lock lock(mappingLock_);
    gone.swap(rules_);
    rulesId_ = 0;
  }
  // The compiled patterns went with the rules mapping above.
  UnloadPcreLibrary();
  CloseServiceMapping();
  ReleaseIconPool();
  TAbstractPlugin::Done();
}

void TRuleDispatcher::OnMessageFromServer(std::int32_t commandCode, const std::string& commandData) {
  TAbstractPlugin::OnMessageFromServer(commandCode, commandData);
  switch (commandCode) {
    case kCommandRulesRepublished: {
      EnsureIconPool();
      // Registered before the center had published anything: its service mapping came since.
      if (const RefPtr<TMappingWrapper> service = ServiceMapping(); !service || !service->Valid())
        OpenServiceMapping();
      OpenRulesMapping();
      const RefPtr<TMappingWrapper> rules = Rules();
      if (!rules || !rules->Valid()) break;
      if (active_) {
        UpdateSkin();
        RecheckAllWindows();
      } else if (registered_) {
        // The first rules since the registration (none were published then): the windows
        // that are open already are found as after a republication.
        Activate();
        RecheckAllWindows();
      }
      break;
    }
    case kCommandClientUnregistered: {
      registered_ = false;
      active_ = false;
      {
        RefPtr<TMappingWrapper> gone;
        Lock lock(mappingLock_);
        gone.swap(rules_);
        rulesId_ = 0;
      }
      Deactivate();
      RemoveDeadExtenders();
      if (Host().HostIsConhost) ForgetConsoleWindow();
      break;
    }
    case kCommandOptionChanged:
      if (commandData == "EventLogEnabled") {
        const RefPtr<TMappingWrapper> service = ServiceMapping();
        if (service && service->Valid())
          ReadServiceMapping();
        else
          OpenServiceMapping();
      } else if (commandData == "BrisolaEnabled") {
        if (Host().HostIsExplorer) RecheckAllWindows();
      }
      break;
    case kCommandClientRegistered: {
      registered_ = true;
      if (Host().HostIsConhost) TellRecordedConsoleWindow();
      const RefPtr<TMappingWrapper> service = ServiceMapping();
      if (service && service->Valid()) {
        ReadServiceMapping();
      } else {
        OpenServiceMapping();
        if (!ServiceMapping()->Valid()) return;
      }
      const RefPtr<TMappingWrapper> rules = Rules();
      if (!rules || !rules->Valid()) {
        OpenRulesMapping();
        const RefPtr<TMappingWrapper> opened = Rules();
        if (!opened || !opened->Valid()) return;
      }
      // A center that comes back after the library dropped its work finds the pool gone: the
      // extenders made for it now need a new one, or their buttons would stay without images.
      EnsureIconPool();
      Activate();
      RecheckAllWindows();
      break;
    }
    case kCommandUnloading:
      registered_ = false;
      CloseServiceMapping();
      SetThreadDetachProcedure(nullptr);
      if (hookList_) hookList_->Clear();
      // Before Windows 7 a console program's console belongs to another process: its pool is
      // left alone.
      if (iconPool_ && (OSFlags().IsWin7OrGreater || !::GetConsoleWindow())) ReleaseIconPool();
      break;
    default:
      break;
  }
}

void TRuleDispatcher::OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver, std::int32_t commandCode,
                                          const std::string& commandData) {
  const RefPtr<IWindowExtender> extender = GetWindowExtender(receiverWnd);
  if (auto* redirector = dynamic_cast<messenger::ServerMessageRedirector*>(extender.get()))
    redirector->OnMessageFromServer(receiverWnd, receiver, commandCode, commandData);
}

// ---- registering and matching -----------------------------------------------------------

void TRuleDispatcher::FillWindowInfo(HWND window, TWindowInfo& info) {
  {
    Lock lock(recheckedLock_);
    if (rechecked_.window == window && rechecked_.thread == ::GetCurrentThreadId()) {
      info = rechecked_.info;
      return;
    }
  }
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  // Matching draws nothing: the window's caption buttons need not paint for this read.
  const OwnCaptionRead ownRead(window);
  // The console host's console windows belong to the console program attached to them.
  if (processId == ::GetCurrentProcessId() && !Host().HostIsConhost)
    FillWindowInfoWithFileName(window, ownFileName_, info);
  else
    cadrelle::FillWindowInfo(window, false, info);
}

void TRuleDispatcher::RegisterWindow(HWND window, TExtensionReason reason) {
  const RefPtr<TMappingWrapper> rules = Rules();
  if (!rules || !rules->Valid()) return;
  const bool registered = registry_.Contains(window);
  if (registered && reason != TExtensionReason::erCaptionChanged && waiting_.Has(window)) return;
  // Nothing changed since the last match: matching again would give the same rule.
  if (registered && reason == TExtensionReason::erDefault && registry_.IsSettled(window, rules->Id())) return;
  // The window's facts before its registration: the caption the registry records is the one
  // matched (one read of it instead of two).
  TWindowInfo info;
  FillWindowInfo(window, info);
  bool isNew = false;
  if (!registered) {
    isNew = registry_.Add(window, info.WindowCaption);
    if (isNew && ++registrations_ % kPurgeInterval == 0) PurgeCaptionLists();
  }
  const std::int32_t code =
      reason == TExtensionReason::erCaptionChanged ? kRuleEventCaptionChanged : kRuleEventRegistered;
  TRuleInfo ruleInfo;
  const std::string text = MatchWindowRules(info, *rules, ruleInfo);
  registry_.NoteMatch(window, rules->Id(), info.WindowCaption);
  std::string data;
  if (messenger::MessengerClient::Current() && ruleInfo.RuleType != TRuleType::rtNone &&
      (isNew || reason == TExtensionReason::erCaptionChanged || !text.empty())) {
    data = PackWindowInfo(info) +
           PackValues({RuleName(ruleInfo), static_cast<std::int32_t>(ruleInfo.RuleType)});
  }
  ApplyRule(code, info, text, ruleInfo, data);
}

void TRuleDispatcher::ApplyRule(std::int32_t code, const TWindowInfo& window, const std::string& text,
                                const TRuleInfo& ruleInfo, const std::string& data) {
  const HWND wnd = window.Wnd;
  if (!::IsWindow(wnd)) {
    UnregisterWindow(wnd, kUnregGone);
    return;
  }
  if (code == kRuleEventRegistered) {
    if (!text.empty()) {
      SetRuleProperties(wnd, ruleInfo.ParamsCRC);
      // This program's windows need a moment before they can be changed.
      if (window.WindowClass == "NOTES") ::Sleep(150);
      waiting_.Set(wnd, text);
      registry_.SetRuleName(wnd, RuleName(ruleInfo));
      if (IsCsrssConsoleWindow(wnd)) ::SetWindowPos(wnd, nullptr, 0, 0, 0, 0, kConsoleFrameRefresh);
    } else {
      RemoveRuleProperties(wnd);
    }
    SendRuleEvent(code, data);
    return;
  }
  // A caption change.
  const std::string newName =
      ruleInfo.RuleType == TRuleType::rtExclusion || !ruleInfo.Enabled ? std::string() : RuleName(ruleInfo);
  const RefPtr<IWindowExtender> extender = GetWindowExtender(wnd);
  const std::string current = extender ? registry_.RuleName(wnd) : std::string();
  if (newName == current) return;
  if (!current.empty() && current != kDefaultRuleName) {
    // A window that has a specific rule keeps it.
    if (newName == kDefaultRuleName) return;
    if (!newName.empty()) registry_.RaiseCaptionChanges(wnd, kCaptionChangesStopped);
  }
  if (newName.empty()) return;
  if (extender) {
    registry_.SetUnbinding(wnd, true);
    TakeDown(extender, true);
    registry_.SetUnbinding(wnd, false);
  } else {
    waiting_.Remove(wnd);
  }
  // The new extender is created once the window is offered and visible.
  waiting_.Set(wnd, text);
  registry_.SetRuleName(wnd, newName);
  SetRuleProperties(wnd, ruleInfo.ParamsCRC);
  SendRuleEvent(code, data);
}

void TRuleDispatcher::SendRuleEvent(std::int32_t code, const std::string& data) {
  if (data.empty()) return;
  if (const auto client = messenger::MessengerClient::Current())
    client->SendMessage(std::string_view(), code, std::string_view(data), 0, nullptr);
}

TRuleDispatcher::WindowRule TRuleDispatcher::GetWindowRuleInfo(HWND window) {
  TWindowInfo info;
  return GetWindowRuleInfo(window, info);
}

TRuleDispatcher::WindowRule TRuleDispatcher::GetWindowRuleInfo(HWND window, TWindowInfo& info) {
  WindowRule rule;
  rule.rules = Rules();
  if (!rule.rules || !rule.rules->Valid()) return rule;
  FillWindowInfo(window, info);
  rule.text = MatchWindowRules(info, *rule.rules, rule.info);
  return rule;
}

std::string TRuleDispatcher::GetWindowRuleSkin(HWND) {
  const RefPtr<TMappingWrapper> rules = Rules();
  return rules ? GetRulesSkin(*rules) : std::string();
}

bool TRuleDispatcher::IsWindowSettled(HWND window) {
  if (!active_ || waiting_.Has(window)) return false;
  return registry_.IsSettled(window, rulesId_.load());
}

// ---- extenders --------------------------------------------------------------------------

void TRuleDispatcher::PublishExtenderCount() { SetWindowExtenderCount(static_cast<int>(extenders_.Count())); }

bool TRuleDispatcher::HasWindowExtender(HWND window) {
  if (!AnyWindowExtenders()) return false;
  Lock lock(extendersLock_);
  return extenders_.GetItemIndexByWnd(window) >= 0;
}

RefPtr<IWindowExtender> TRuleDispatcher::GetWindowExtender(HWND window) {
  if (!AnyWindowExtenders()) return nullptr;
  Lock lock(extendersLock_);
  return extenders_.GetItemByWnd(window);
}

THandles TRuleDispatcher::GetExtendedWindowsList() {
  THandles windows;
  Lock lock(extendersLock_);
  for (std::size_t i = 0; i < extenders_.Count(); ++i) windows.push_back(extenders_.WindowAt(i));
  return windows;
}

void TRuleDispatcher::CheckVisibleWindow(HWND window, bool ignoreVisibility) {
  if (!ignoreVisibility && !::IsWindowVisible(window)) return;
  const std::string text = GetWindowParams(window);
  if (text.empty()) return;
  waiting_.Remove(window);
  CreateExtender(window, text);
}

std::string TRuleDispatcher::GetWindowParams(HWND window) {
  std::string text = waiting_.Get(window);
  if (!text.empty()) text += CriterionToolboxPair(CriterionClasses(), window);
  return text;
}

void TRuleDispatcher::CreateExtender(HWND window, const std::string& text) {
  RefPtr<IWindowExtender> created;
  {
    Lock lock(extendersLock_);
    if (extenders_.GetItemIndexByWnd(window) < 0) {
      // A text that gives no extender leaves the window registered without one.
      Guarded([&] { created = CreateObjectOfClassAs<IWindowExtender>(text, kWindowExtenderType); });
      if (created) {
        extenders_.AddByWnd(created, window);
        PublishExtenderCount();
      }
    }
  }
  if (created) {
    bool attached = false;
    Guarded([&] {
      ExclusiveAccess access(*created);
      created->Init(RefPtr<IItem>(static_cast<IWindowExtenderOwner*>(this)));
      created->Bind();
      HandSkinToPool(created, window, false);
      created->AttachWindow(window);
      attached = true;
    });
    if (!attached) TakeDown(created, false);
  }
  RemoveDeadExtenders();
  PurgeCaptionLists();
}

void TRuleDispatcher::HandSkinToPool(const RefPtr<IWindowExtender>& extender, HWND window, bool attachedOnly) {
  if (!needUpdateSkin_.load() || !iconPool_ || !extender) return;
  const RefPtr<IWindowPartOwner> owner = extender.Query<IWindowPartOwner>();
  const RefPtr<ITriggers> triggers = owner ? owner->GetTriggers() : nullptr;
  const RefPtr<ITrigger> trigger = triggers ? triggers->GetItems(ItemIndex("CaptionButtons")) : nullptr;
  if (!trigger) return;
  if (attachedOnly ? !trigger->IsAttached() : !trigger->IsProperWindow(window)) return;
  if (!needUpdateSkin_.exchange(false)) return;
  const RefPtr<TMappingWrapper> rules = Rules();
  iconPool_->SetIconManagerParamsString(rules ? GetRulesSkin(*rules) : std::string(), centerDpi_.load());
}

void TRuleDispatcher::UpdateSkin() {
  if (!needUpdateSkin_.load() || !iconPool_ || !AnyWindowExtenders()) return;
  std::vector<RefPtr<IWindowExtender>> extenders;
  {
    Lock lock(extendersLock_);
    for (std::size_t i = 0; i < extenders_.Count(); ++i)
      if (::IsWindow(extenders_.WindowAt(i))) extenders.push_back(extenders_.GetItemByIndex(i));
  }
  for (const RefPtr<IWindowExtender>& extender : extenders) {
    Guarded([&] { HandSkinToPool(extender, nullptr, true); });
    if (!needUpdateSkin_.load()) break;
  }
}

void TRuleDispatcher::TakeDown(const RefPtr<IWindowExtender>& extender, bool detach) {
  {
    Lock lock(extendersLock_);
    extenders_.Delete(extender.get());
    PublishExtenderCount();
  }
  ExclusiveAccess access(*extender);
  if (detach) Guarded([&] { extender->DetachWindow(); });
  Guarded([&] { extender->Unbind(); });
  Guarded([&] { extender->Done(); });
}

void TRuleDispatcher::OnClose(const RefPtr<IWindowExtender>& extender, int unregKind) {
  if (!extender) return;
  HWND window = nullptr;
  {
    Lock lock(extendersLock_);
    for (std::size_t i = 0; i < extenders_.Count(); ++i)
      if (extenders_.GetItemByIndex(i).get() == extender.get()) window = extenders_.WindowAt(i);
  }
  if (!window) Guarded([&] { window = extender->GetWnd(); });
  if (unregKind == kUnregRecheckAndOffer && ReplaceWindowRule(extender, window)) return;
  registry_.SetUnbinding(window, true);
  const bool registered = registry_.Contains(window);
  TakeDown(extender, true);
  if (registered) UnregisterWindow(window, unregKind);
  registry_.SetUnbinding(window, false);
}

// A window whose rule changed is registered and matched again, and its new rule reported to
// the center, while the old extender still serves it; then the old extender is taken down
// and the new one made. The center hears of the change a take-down earlier than through the
// plain release and offer, whose end result this is.
bool TRuleDispatcher::ReplaceWindowRule(const RefPtr<IWindowExtender>& extender, HWND window) {
  if (!active_ || !window || !::IsWindow(window) || !registry_.Contains(window)) return false;
  if (::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) return false;
  registry_.Remove(window);
  waiting_.Remove(window);
  RemoveRuleProperties(window);
  RegisterWindow(window, TExtensionReason::erDefault);
  // A window that went meanwhile took its extender with it.
  if (GetWindowExtender(window) == extender) {
    registry_.SetUnbinding(window, true);
    TakeDown(extender, true);
    registry_.SetUnbinding(window, false);
  }
  if (waiting_.Has(window)) CheckVisibleWindow(window, true);
  return true;
}

void TRuleDispatcher::UnregisterWindow(HWND window, int unregKind) {
  if (const RefPtr<IWindowExtender> extender = GetWindowExtender(window)) {
    // An extender inside its window procedure releases itself from there.
    if (extender->WindowProcNestingCount() == 0) OnClose(extender, unregKind);
    return;
  }
  registry_.SetUnbinding(window, true);
  const bool registered = registry_.Remove(window);
  const bool waited = waiting_.Remove(window);
  if (registered || waited) RemoveRuleProperties(window);
  registry_.SetUnbinding(window, false);
  if (unregKind == kUnregRecheckAndOffer) OfferWindow(window, TExtensionReason::erDefault, true);
}

void TRuleDispatcher::RemoveDeadExtenders() {
  std::vector<HWND> dead;
  {
    Lock lock(extendersLock_);
    for (std::size_t i = extenders_.Count(); i-- > 0;)
      if (!::IsWindow(extenders_.WindowAt(i))) dead.push_back(extenders_.WindowAt(i));
  }
  for (HWND window : dead) UnregisterWindow(window, kUnregGone);
}

void TRuleDispatcher::PurgeCaptionLists() {
  for (HWND window : registry_.PurgeDead()) waiting_.Remove(window);
}

// ---- caption changes and re-checks --------------------------------------------------------

void TRuleDispatcher::OnCaptionChanged(HWND window) {
  if (!active_ || !IsTopLevelAppWindow(window) || !registry_.Contains(window)) return;
  if (Atoms().NoRematch && ::GetPropW(window, MAKEINTATOM(Atoms().NoRematch))) return;
  // The text is read back rather than taken from WM_SETTEXT's parameter: a hook sees that text
  // in the sender's character set (SetWindowTextA or W), which neither the hook's nor the
  // window's own tells, and the hook runs after the window took the text. The read draws
  // nothing, and the caption buttons painted themselves after WM_SETTEXT already.
  std::string caption;
  {
    const OwnCaptionRead ownRead(window);
    caption = GetWindowTextTimeoutA(window, kCaptionTimeoutMs);
  }
  if (caption.empty()) return;
  const std::optional<int> changes = registry_.NoteCaption(window, caption);
  if (!changes) return;
  if (*changes < kCaptionRematchLimit || Host().HostIsShellExperienceHost)
    OfferWindow(window, TExtensionReason::erCaptionChanged, false);
}

void TRuleDispatcher::RecheckWindowRule(HWND window, bool force) {
  const std::optional<std::uint32_t> stored = StoredRuleCrc(window);
  TWindowInfo info;
  const WindowRule rule = GetWindowRuleInfo(window, info);
  const std::uint32_t crc = rule.info.ParamsCRC;
  if (stored && *stored == crc && !force) return;
  if (IsCsrssConsoleWindow(window)) {
    if (stored) UnregisterWindow(window, kUnregRecheck);
    if (crc != 0) RegisterWindow(window, TExtensionReason::erDefault);
    return;
  }
  const bool hasRule = crc != 0 || (rule.info.RuleType == TRuleType::rtExclusion && rule.info.Enabled);
  WPARAM command = 0;
  LPARAM kind = 0;
  if (stored && !hasRule) {
    command = service::ReleaseWindow;
    kind = kUnregRecheck;
  } else if (stored) {
    command = service::ReleaseWindow;
    kind = kUnregRecheckAndOffer;
  } else if (hasRule) {
    command = service::OfferWindow;
  } else {
    return;
  }
  // The window's own thread releases and offers it.
  if (CurrentDetectionModes().light) {
    ::PostMessageW(window, Messages().ServiceMessage, command, kind);
    return;
  }
  // A sent notice reaches the window's thread through its call-window-procedure hook; a thread
  // without hooks yet (rules came after its windows) first hooks itself when it retrieves the
  // posted re-check.
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  if (thread != ::GetCurrentThreadId() && hookList_ && !hookList_->IsHooked(thread)) {
    ::PostMessageW(window, Messages().ServiceMessage, service::RecheckRule, 0);
    return;
  }
  if (thread != ::GetCurrentThreadId() || info.Wnd != window) {
    ::SendNotifyMessageW(window, Messages().ServiceMessage, command, kind);
    return;
  }
  // To a window of this thread the notice is a call: what was read above serves it.
  {
    Lock lock(recheckedLock_);
    rechecked_ = RecheckedWindow{thread, window, std::move(info)};
  }
  ::SendNotifyMessageW(window, Messages().ServiceMessage, command, kind);
  Lock lock(recheckedLock_);
  if (rechecked_.thread == thread && rechecked_.window == window) rechecked_ = RecheckedWindow{};
}

namespace {

struct WindowCollection {
  TRuleDispatcher* dispatcher;
  DWORD processId;
  HWND console;
  bool observers;
  THandles windows;
  std::unordered_set<HWND> extended;

  bool Consider(HWND window) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != processId && window != console) return false;
    if (!IsTopLevelAppWindow(window)) return false;
    const bool isExtended = dispatcher->HasWindowExtender(window);
    if (!isExtended && !::IsWindowVisible(window)) return false;
    if (isExtended) extended.insert(window);
    windows.push_back(window);
    return true;
  }
};

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  if (IsMdiChildLike(style, exStyle)) reinterpret_cast<WindowCollection*>(param)->Consider(window);
  return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto& collection = *reinterpret_cast<WindowCollection*>(param);
  // Observer windows exist only where the console helper runs (before Windows 7, with the
  // observer atom): elsewhere the class of every window on the desktop is not read, which
  // costs two calls into the window system per window and program on every publication.
  wchar_t buffer[64];
  if (collection.observers && std::wstring_view(ReadClassName(window, buffer)) == kConsoleObserverClass) {
    ::PostMessageW(window, WM_NULL, 0, 0);
    return TRUE;
  }
  if (collection.Consider(window)) ::EnumChildWindows(window, &CollectChild, param);
  return TRUE;
}

}  // namespace

void TRuleDispatcher::RecheckAllWindows() {
  WindowCollection collection{this, ::GetCurrentProcessId(), RecordedConsoleWindow(), ConsoleObserverAtom() != 0, {}, {}};
  // This process's threads' windows: a walk over every window of the desktop would ask of
  // each window of another program whom it belongs to. Where observer windows can exist
  // (they belong to the console helper) the whole desktop is walked.
  const LPARAM param = reinterpret_cast<LPARAM>(&collection);
  if (collection.observers || !EnumOwnTopLevelWindows(&CollectTopLevel, param)) {
    ::EnumWindows(&CollectTopLevel, param);
  } else if (collection.console &&
             std::find(collection.windows.begin(), collection.windows.end(), collection.console) ==
                 collection.windows.end()) {
    CollectTopLevel(collection.console, param);
  }
  // Extended windows the enumeration did not reach (message-only windows, say).
  for (HWND window : GetExtendedWindowsList())
    if (!collection.extended.count(window)) collection.Consider(window);
  // Each window of this process is checked on its own thread: read there, its caption is a
  // call of its own procedure instead of a message sent across threads and waited for, a
  // release and an offer that follow need no further notice, and the process's windows are
  // checked side by side. The console window of another process is checked from here.
  for (HWND window : collection.windows) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == collection.processId &&
        ::PostMessageW(window, Messages().ServiceMessage, service::RecheckRule, service::kRecheckIfChanged))
      continue;
    Guarded([&] { RecheckWindowRule(window, false); });
  }
}

void TRuleDispatcher::Deactivate() {
  const THandles windows = GetExtendedWindowsList();
  const bool light = CurrentDetectionModes().light;
  const UINT release = Messages().ServiceMessage;
  for (std::size_t i = windows.size(); i-- > 0;) {
    const HWND window = windows[i];
    if (light) {
      ::PostMessageW(window, release, service::ReleaseWindow, kUnregDeactivation);
    } else if (HasNoninvasiveMark(window)) {
      DWORD_PTR result = 0;
      ::SendMessageTimeoutW(window, release, service::ReleaseWindow, kUnregDeactivation,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &result);
    } else {
      ::SendNotifyMessageW(window, release, service::ReleaseWindow, kUnregDeactivation);
    }
  }
}

}  // namespace cadrelle::hook

// The window services the extender offers its parts (IWindowHandler): the handler chain,
// timers, extender properties, center-command receivers, transparency, special agents and
// icons, the rule's registry key and the window's DPI.
#include <windows.h>

#include <algorithm>

#include "extension/extender/extender_internals.h"
#include "extension/extender/window_extender.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/window_hook.h"
#include "support/os/console_support.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/color_routines.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_transparency.h"

namespace cadrelle::hook {
namespace {

// Removes the last entry for which match holds; false when there is none.
template <class Entries, class Match>
bool RemoveLast(Entries& entries, Match match) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (match(*it)) {
      entries.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

constexpr char kFirstTimeTransparencyApplied[] = "FirstTimeTransparencyApplied";
constexpr char kCurrentWindowTransparency[] = "CurrentWindowTransparency";

}  // namespace

void TWindowExtender::AttachMessageHandler(const RefPtr<IMessageHandler>& handler) {
  if (handler) messageHandlers_.push_back(handler);
}

void TWindowExtender::DetachMessageHandler(const IMessageHandler* handler) {
  for (auto it = messageHandlers_.rbegin(); it != messageHandlers_.rend(); ++it) {
    if (!*it || it->get() != handler) continue;
    // A round of the chain may be running (this very handler's call, say): the place stays
    // until it ends (ChainRound).
    if (chainRounds_ > 0)
      leftHandlers_.push_back(std::move(*it));
    else
      messageHandlers_.erase(std::next(it).base());
    return;
  }
}

TTimer* TWindowExtender::CreateNewTimer() { return timers_.CreateNewTimer(); }

// ---- extender properties ------------------------------------------------------------------

void TWindowExtender::SetProp(std::string_view name, std::uintptr_t value) {
  RemoveLast(properties_, [name](const auto& entry) { return SameTextAscii(entry.first, name); });
  properties_.emplace_back(std::string(name), value);
  // By position, each subscriber held for its call: one may unsubscribe while it is told.
  for (std::size_t i = 0; i < propChangeSubscribers_.size(); ++i) {
    const RefPtr<IPropChangeSubscriber> subscriber = propChangeSubscribers_[i];
    subscriber->OnPropChanged(name, value);
  }
}

std::uintptr_t TWindowExtender::GetProp(std::string_view name, std::uintptr_t defaultValue) {
  for (const auto& entry : properties_)
    if (SameTextAscii(entry.first, name)) return entry.second;
  return defaultValue;
}

void TWindowExtender::RemoveProp(std::string_view name) {
  RemoveLast(properties_, [name](const auto& entry) { return SameTextAscii(entry.first, name); });
}

void TWindowExtender::PropChangeSubscribe(const RefPtr<IPropChangeSubscriber>& subscriber) {
  if (subscriber) propChangeSubscribers_.push_back(subscriber);
}

void TWindowExtender::PropChangeUnsubscribe(const IPropChangeSubscriber* subscriber) {
  RemoveLast(propChangeSubscribers_,
             [subscriber](const RefPtr<IPropChangeSubscriber>& entry) { return entry.get() == subscriber; });
}

// ---- center commands ----------------------------------------------------------------------

void TWindowExtender::Subscribe(std::wstring_view receiverName, const RefPtr<IServerMessageReceiver>& receiver) {
  if (!receiver) return;
  for (const auto& entry : serverMessageSubscribers_)
    if (SameTextAscii(entry.first, receiverName)) return;
  serverMessageSubscribers_.emplace_back(std::wstring(receiverName), receiver);
}

void TWindowExtender::Unsubscribe(std::wstring_view receiverName) {
  RemoveLast(serverMessageSubscribers_, [receiverName](const auto& entry) { return SameTextAscii(entry.first, receiverName); });
}

void TWindowExtender::Unsubscribe(const IServerMessageReceiver* receiver) {
  std::erase_if(serverMessageSubscribers_, [receiver](const auto& entry) { return entry.second.get() == receiver; });
}

void TWindowExtender::OnMessageFromServer(HWND, const std::wstring& receiver, std::int32_t commandCode,
                                          const std::string& commandData) {
  if (receiver.empty()) return;
  RefPtr<IServerMessageReceiver> target;
  for (const auto& entry : serverMessageSubscribers_)
    if (SameTextAscii(entry.first, receiver)) target = entry.second;
  if (target) target->OnServerMessage(commandCode, commandData);
}

void TWindowExtender::OnMMCenterUpdate(TMMCenterUpdateType reason) {
  if (const HWND window = GetWnd())
    ::PostMessageW(window, Messages().ServiceMessage,
                   reason == mmcutAllInfo ? service::DisplaysChanged : service::WorkAreaChanged, 0);
}

void TWindowExtender::ReapplyRule() {
  if (const HWND window = GetWnd()) ::PostMessageW(window, Messages().ServiceMessage, service::RecheckRule, 0);
}

void TWindowExtender::ResetHook() {
  if (hook_) hook_->RehookWindow(false);
}

// ---- window kinds -------------------------------------------------------------------------

bool TWindowExtender::IsConsole() {
  const HWND window = GetWnd();
  return window && IsCsrssConsoleClassName(windowClassName_) && ::IsWindow(GetConsoleObserverWindow(window));
}

// ---- transparency -------------------------------------------------------------------------

void TWindowExtender::InitializeTransparency() {
  if (GetProp(kFirstTimeTransparencyApplied, 0)) return;
  const HWND window = GetWnd();
  const int current = GetWindowTransparency(window);
  SetProp(kCurrentWindowTransparency, static_cast<std::uintptr_t>(current));
  SetProp(kFirstTimeTransparencyApplied, 1);
  if (current != 0) return;
  // The window becomes layered without a visible change: fully transparent for the redraw,
  // then opaque again.
  if (windowClassName_ == L"DV2ControlHost")
    SetWindowTransparencyHidden(window, 100);
  else
    SetWindowTransparency(window, 100);
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  SetWindowTransparency(window, 0);
}

void TWindowExtender::FinalizeTransparency() {
  SetProp(kCurrentWindowTransparency, 0);
  RemoveProp(kFirstTimeTransparencyApplied);
  RemoveWindowTransparency(GetWnd());
}

// ---- special agents and icons -------------------------------------------------------------

void TWindowExtender::RegisterSpecialAgent(const RefPtr<IAgent>& agent, std::uintptr_t id) {
  if (agent) specialAgents_.emplace_back(id, agent);
}

void TWindowExtender::UnregisterSpecialAgent(const IAgent* agent) {
  RemoveLast(specialAgents_, [agent](const auto& entry) { return entry.second.get() == agent; });
}

RefPtr<IAgent> TWindowExtender::GetSpecialAgent(std::uintptr_t id) {
  for (const auto& entry : specialAgents_)
    if (entry.first == id) return entry.second;
  return nullptr;
}

HICON TWindowExtender::GetSpecialIcon(std::string_view name) {
  std::string value;
  if (!GetListValue(specialIcons_, name, ';', '=', value)) return nullptr;
  // A handle of the center's process, valid in every process of the session; 32 bits wide
  // in both builds and sign-extended like every handle that crosses bitness.
  const HICON handle = HandleFromPacked<HICON>(HexToCardinal(value));
  if (!handle) return nullptr;
  return ::CopyIcon(handle);
}

// ---- the rule and the window ----------------------------------------------------------------

std::wstring TWindowExtender::GetRegistryParamsPath() {
  std::wstring rule = AnsiToWide(GetParamDefault("window_rule_name", ""));
  std::replace(rule.begin(), rule.end(), L'\\', L'_');
  return std::wstring(kRegistryRoot) + L"\\WindowRules\\" + rule;
}

int TWindowExtender::GetWindowDPI() {
  if (windowDpi_ == 0)
    windowDpi_ = static_cast<int>(OSFlags().IsWin10OrGreater ? GetWindowDpi(GetWnd()) : GetSystemDpi());
  return windowDpi_;
}

int TWindowExtender::GetWindowNonClientDPI() {
  if (windowNonClientDpi_ != 0) return windowNonClientDpi_;
  int dpi = static_cast<int>(GetSystemDpi());
  if (OSFlags().IsWin10OrGreater) {
    bool scaled = isApplicationFrameWindow_;
    if (!scaled) {
      bool value = false;
      if (IsNonClientDpiScalingEnabledDyn(GetWnd(), value))
        scaled = value;
      else if (IsWindowBroadcastingDpiToChildrenDyn(GetWnd(), value))
        scaled = value;
    }
    if (scaled) dpi = GetWindowDPI();
  }
  windowNonClientDpi_ = dpi;
  return dpi;
}

void TWindowExtender::SetTargetRectForDPIChange(const RECT& rect) {
  targetRectForDpiChange_ = rect;
  targetRectForDpiChangeValid_ = true;
}

// ---- the size-move tooltip (children and the menu bar: child_windows.cpp, caption_menu_bar.cpp)

void TWindowExtender::ShowSizeMoveTooltip(int index, std::wstring_view caption) {
  const HWND window = GetWnd();
  if (!window) return;
  if (!sizeMoveTooltip_) {
    if (caption.empty()) return;
    sizeMoveTooltip_ = std::make_unique<TSizeMoveTooltip>(window);
  }
  sizeMoveTooltip_->Show(index, caption);
}

HWND TWindowExtender::GetSizeMoveTooltipWindow() { return sizeMoveTooltip_ ? sizeMoveTooltip_->Window() : nullptr; }

void TWindowExtender::DestroySizeMoveTooltip() { sizeMoveTooltip_.reset(); }

}  // namespace cadrelle::hook

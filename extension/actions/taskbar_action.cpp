#include "extension/actions/taskbar_action.h"

#include <atomic>

#include "hookengine/framework/operation.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/version_flags.h"
#include "support/windows/window_services.h"

namespace cadrelle::hook {
namespace {

bool RealDeleteTab(HWND window) noexcept { return TaskbarDeleteTab(window); }
bool RealAddTab(HWND window) noexcept { return TaskbarAddTab(window); }

std::atomic<bool (*)(HWND) noexcept> g_deleteTab{&RealDeleteTab};
std::atomic<bool (*)(HWND) noexcept> g_addTab{&RealAddTab};

}  // namespace

TaskbarTabCalls DefaultTaskbarTabCalls() noexcept { return {&RealDeleteTab, &RealAddTab}; }

void SetTaskbarTabCalls(TaskbarTabCalls calls) noexcept {
  g_deleteTab = calls.deleteTab ? calls.deleteTab : &RealDeleteTab;
  g_addTab = calls.addTab ? calls.addTab : &RealAddTab;
}

void TEARemoveFromTaskbarAction::AddOperations() {
  AddOperation(NewOperation(kRemoveFromTaskbarOperation, "", "", ""));
  SetCurrentAndNextOperation(kRemoveFromTaskbarOperation, kRemoveFromTaskbarOperation);
}

void TEARemoveFromTaskbarAction::AttachWindow() {
  TMessageHandlerAction::AttachWindow();
  const HWND window = Window();
  ownerWnd_ = window ? ::GetWindow(window, GW_OWNER) : nullptr;
  isVclApplication_ = ownerWnd_ && IsWindowOfClass(ownerWnd_, KnownClass::TApplication);
}

bool TEARemoveFromTaskbarAction::ApplyOperation(std::string_view operationName, const RefPtr<IAgent>&) {
  if (operationName != kRemoveFromTaskbarOperation) return false;
  const HWND window = Window();
  if (!window) return false;
  const bool result = g_deleteTab.load()(window);
  if (isVclApplication_) g_deleteTab.load()(ownerWnd_);
  keepWindowRemoving_ = true;
  return result;
}

void TEARemoveFromTaskbarAction::RemoveButtons() {
  if (const HWND window = Window()) g_deleteTab.load()(window);
  if (isVclApplication_) g_deleteTab.load()(ownerWnd_);
}

void TEARemoveFromTaskbarAction::AfterMessage(TMessage& message, bool) {
  if (!keepWindowRemoving_) return;
  const OSFlagsRecord& os = OSFlags();
  const bool serviceRefresh = os.IsWin8OrGreater && Messages().ServiceMessage != 0 &&
                              message.Msg == Messages().ServiceMessage &&
                              message.WParam == service::RefreshTaskbarButton;
  const bool iconAsked = !os.IsWin7OrGreater && message.Msg == WM_GETICON;
  if (serviceRefresh || iconAsked) RemoveButtons();
}

void TEARemoveFromTaskbarAction::DetachWindow() {
  if (keepWindowRemoving_) {
    const HWND target = isVclApplication_ ? ownerWnd_ : Window();
    if (target && ::IsWindow(target)) g_addTab.load()(target);
    SetLogContextName("DetachWindow");
    LogOperation("ADDTOTASKBAR", nullptr);
    keepWindowRemoving_ = false;
  }
  TMessageHandlerAction::DetachWindow();
}

}  // namespace cadrelle::hook

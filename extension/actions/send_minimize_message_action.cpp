#include "extension/actions/send_minimize_message_action.h"

#include <windows.h>

#include "hookengine/framework/operation.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/host_switches.h"
#include "support/windows/window_geometry.h"

namespace cadrelle::hook {

void TEASendMinimizeMessageAction::AddOperations() {
  AddOperation(NewOperation(kSendMinimizeMessageOperation, "", "", ""));
  SetCurrentAndNextOperation(kSendMinimizeMessageOperation, kSendMinimizeMessageOperation);
}

void TEASendMinimizeMessageAction::AttachWindow() {
  TEAAction::AttachWindow();
  isOutlookMessageBox_ = false;
  if (!Host().HostIsOutlook) return;
  wchar_t className[16] = {};
  if (const HWND window = Window()) ::GetClassNameW(window, className, 16);
  isOutlookMessageBox_ = std::wstring_view(className) == L"#32770";
}

bool TEASendMinimizeMessageAction::ApplyOperation(std::string_view operationName, const RefPtr<IAgent>&) {
  if (operationName != kSendMinimizeMessageOperation) return false;
  const HWND window = Window();
  if (!window || GetWindowShowState(window) == 1 || !::IsWindowVisible(window)) return false;
  if (isOutlookMessageBox_) {
    ::ShowWindow(window, SW_SHOWMINNOACTIVE);
    ::SendMessageW(window, Messages().ServiceMessage, service::MinimizeAsSystem, 0);
  } else {
    ::SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
  return true;
}

}  // namespace cadrelle::hook
